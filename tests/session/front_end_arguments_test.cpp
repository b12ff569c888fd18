// The words before the command text as a front end without options of its
// own takes them (the window); vellory2-cli's own options are tested with it.

#include "session/front_end_arguments.h"

#include <cctype>

#include <gtest/gtest.h>

namespace v2::test {
namespace {

// One parse case: the words given, the home, drive map and command text expected, and the expected
// failure reason.
struct ArgumentsCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<std::string> home;
  std::optional<std::string> drives;
  std::string commandText;
  // When it is non-empty, Parse must fail with exactly this reason.
  std::string why;  // empty: parsed
  // When true, an unknown dash word begins the command text instead of failing the parse.
  bool unknownStartsText = false;
  std::vector<std::string> words = {};  // checked when the text has any
};

class FrontEndArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(FrontEndArgumentsTest, Parse) {
  const ArgumentsCase& c = GetParam();
  std::string why;
  const auto parsed = FrontEndArguments::Parse(c.args, nullptr, &why, c.unknownStartsText);
  EXPECT_EQ(why, c.why);
  // Success must go together with an empty reason, and failure with a non-empty one.
  ASSERT_EQ(parsed.has_value(), c.why.empty());
  if (!parsed) return;
  EXPECT_EQ(parsed->home, c.home);
  EXPECT_EQ(parsed->drives, c.drives);
  EXPECT_EQ(parsed->commandText, c.commandText);
  // Words are compared only for the cases that list them.
  if (!c.words.empty()) {
    EXPECT_EQ(parsed->words, c.words);
  }
}

// Options end at "--" or at the first word that is not an option, and the remaining words are
// joined with single blanks. When an option repeats, the last one wins, and a lone "-" is text.
const ArgumentsCase kCases[] = {
    {"nothing", {}, {}, {}, "", ""},
    {"command text only", {"SD;BUIO", "DT24"}, {}, {}, "SD;BUIO DT24", ""},
    {"both options, then the text", {"--home", "/h", "--drives=C=/c", "EXIT"}, "/h", "C=/c", "EXIT", ""},
    {"the last of one option wins", {"--home=/a", "--home=/b"}, "/b", {}, "", ""},
    {"options end at --", {"--", "--home", "/h"}, {}, {}, "--home /h", ""},
    {"options end at the text", {"DT24", "--home", "/h"}, {}, {}, "DT24 --home /h", ""},
    {"a lone dash is text", {"-", "x"}, {}, {}, "- x", ""},
    {"no own options", {"--help"}, {}, {}, "", "unknown option: --help"},
    {"single dash", {"-x", "DT24"}, {}, {}, "", "unknown option: -x"},
    {"home at the end", {"--home"}, {}, {}, "", "--home needs a directory"},
    {"empty home", {"--home", "", "DT24"}, {}, {}, "", "--home needs a directory"},
    {"drives empty", {"--drives="}, {}, {}, "", "--drives needs a drive map such as \"C=/srv/data;E=/mnt/backup\""},
    // quillon2: a path may begin with a dash, and a word may hold blanks.
    {"unknown word starts the text",
     {"--home", "/h", "-x", "--home", "/i"},
     "/h",
     {},
     "-x --home /i",
     "",
     true,
     {"-x", "--home", "/i"}},
    {"words keep their blanks",
     {"--drives", "C=/c", "C:\\My Data", "/s"},
     {},
     "C=/c",
     "C:\\My Data /s",
     "",
     true,
     {"C:\\My Data", "/s"}},
    {"a misused option still fails",
     {"--drives"},
     {},
     {},
     "",
     "--drives needs a drive map such as \"C=/srv/data;E=/mnt/backup\"",
     true},
};

// Test names may hold only letters, digits and '_', so every other character becomes '_': "a lone
// dash is text" gives "a_lone_dash_is_text".
INSTANTIATE_TEST_SUITE_P(Words, FrontEndArgumentsTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Parse keeps --drives as plain text; the map is checked only by PlaceSession, and a setup with
// nothing given stays empty.
TEST(FrontEndArgumentsPlace, DriveMapIsCheckedWhenPlacing) {
  FrontEndArguments given;
  Vellory2Session::Setup setup;
  std::string why;
  EXPECT_TRUE(given.PlaceSession(setup, &why));
  EXPECT_FALSE(setup.home);
  EXPECT_FALSE(setup.drives);

  given.home = "/h";
  given.drives = "C=/srv/data;E=/mnt/backup";
  ASSERT_TRUE(given.PlaceSession(setup, &why)) << why;
  EXPECT_EQ(setup.home, std::optional<std::string>("/h"));
  ASSERT_TRUE(setup.drives);
  ASSERT_NE(setup.drives->Root('E'), nullptr);
  EXPECT_EQ(*setup.drives->Root('E'), "/mnt/backup");

  // A relative root makes placing fail; the reason names the option and then gives the map's own
  // message.
  given.drives = "C=relative";
  Vellory2Session::Setup bad;
  EXPECT_FALSE(given.PlaceSession(bad, &why));
  EXPECT_EQ(why, "bad --drives map: Invalid drive map entry: C=relative");
}

}  // namespace
}  // namespace v2::test
