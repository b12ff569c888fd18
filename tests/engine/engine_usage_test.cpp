#include "engine/engine_usage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/option_parser.h"
#include "support/pending_message.h"

namespace v2 {
namespace {

constexpr LocalTime kNow{2026, 12, 12, 14, 35, 10, 0, 6};

// Every option name the parser takes, as the user writes it after "/".
const std::set<std::string> kOptions = {"?",  "%",   "A",  "AN",  "AU", "AFT", "B",   "BA", "CA", "CP", "CT",  "D",
                                        "DE", "DEL", "DF", "DO",  "DR", "E",   "F",   "FM", "FO", "FS", "GMT", "IDD",
                                        "K",  "KF",  "L",  "LTO", "M",  "MD",  "MFT", "MN", "MO", "MS", "MV",  "N",
                                        "NF", "NM",  "O",  "PS",  "RA", "RS",  "S",   "T",  "TO", "TS", "VER", "W"};
// Options whose letters or text run on after the name (/AR, /OGN, /Efoo,
// /CAR): any string that begins with one of them is that option.
const char* const kRunOn[] = {"A", "O", "E", "CA"};
// "/R" followed by neither A nor S is taken and does nothing.
const std::set<std::string> kNoEffect = {"R"};

class EngineUsageTest : public test::PendingMessageTest {
 protected:
  // /FM first: the operations need it.
  bool Parses(const std::string& option) {
    EngineOptions options;
    UnavailableExcludeListReader reader(reporter);
    OptionParser parser(options, kNow, reader);
    return parser.Parse("/FM/" + option) == 0;
  }
  // /CA needs an attribute to change.
  bool Accepted(const std::string& option) { return Parses(option) || Parses(option + "R"); }
  static bool RunsOn(const std::string& option) {
    for (const char* name : kRunOn)
      if (option.rfind(name, 0) == 0) return true;
    return false;
  }
  // "/NAME" stands in the text, not as the start of a longer name.
  static bool Described(const std::string& name) {
    const std::string text(EngineUsageText());
    for (std::size_t at = text.find("/" + name); at != std::string::npos; at = text.find("/" + name, at + 1)) {
      const std::size_t end = at + 1 + name.size();
      if (end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]))) return true;
    }
    return false;
  }
};

TEST_F(EngineUsageTest, DescribesEveryOptionTheParserTakes) {
  for (const std::string& name : kOptions) {
    EXPECT_TRUE(Described(name)) << "/" << name << " is not in the usage text";
    EXPECT_TRUE(Accepted(name)) << "/" << name << " is listed but the parser refuses it";
  }
  // Every name of up to three letters the parser takes is one of the listed
  // options, or one of them running on: a new option cannot go unlisted.
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ?%";
  std::vector<std::string> names;
  for (char a : letters) {
    names.push_back(std::string(1, a));
    for (char b : letters) {
      names.push_back(std::string{a, b});
      for (char c : letters) names.push_back(std::string{a, b, c});
    }
  }
  for (const std::string& name : names) {
    if (!Parses(name)) continue;
    EXPECT_TRUE(kOptions.count(name) || kNoEffect.count(name) || RunsOn(name))
        << "the parser takes /" << name << " but the usage text does not list it";
  }
}

TEST_F(EngineUsageTest, DescribesEveryReturnCode) {
  const std::string text(EngineUsageText());
  const std::size_t section = text.find("Return codes");
  ASSERT_NE(section, std::string::npos);
  const std::string codes = text.substr(section);
  for (const char* code : {"0", "1", "2", "4", "8", "16", "32", "64", "426", "-1"})
    EXPECT_TRUE(std::regex_search(codes, std::regex(std::string("(^|\\s)") + code + "\\s"))) << "return code " << code;
}

}  // namespace
}  // namespace v2
