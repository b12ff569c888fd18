/*
 * Checks the layout of the help text that HelpDocument builds around the program information it is
 * given. The information comes first, followed by two empty lines. The topic titles follow in a
 * fixed order, each on its own line after an empty line. The [INTERNET] block sits inside the
 * command-line topic with no empty line before it, and the engine's usage text lies between the
 * options topic and the examples topic. The text holds no CR or tab and ends with exactly one
 * newline.
 */
#include "session/help_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_usage.h"

namespace v2 {
namespace {

// The sixteen titles in the order that HelpTopicTitles returns them and the document holds them.
const std::vector<std::string_view> kTitles = {
    "*** Initial Setup ***",         "*** Automatic Backup Setup ***",
    "*** Vellory2 Main Display ***", "*** Quillon2 Main Display ***",
    "*** Help Display ***",          "*** File Menu ***",
    "*** Getting a File Back ***",   "*** Options Menu ***",
    "*** Internet Test Setup ***",   "*** Command Line and File Open ***",
    "*** Tagged File ***",           "*** Tagged File Imbedded Commands ***",
    "*** Tagged File Example ***",   "*** Command> Description/Quick Help ***",
    "*** Command> Options ***",      "*** Command> Examples/Other ***",
};

const std::string kInformation = "        *** Program Information ***\nProgram Name: Vellory2\n";

TEST(HelpDocumentTest, TopicsInTheirOrder) {
  EXPECT_EQ(HelpTopicTitles(), kTitles);

  const std::string help = HelpDocument(kInformation);
  // kInformation already ends in '\n', so "\n\n" after it makes two empty lines.
  EXPECT_TRUE(help.starts_with(kInformation + "\n\n")) << "two empty lines after the information";
  std::size_t last = 0;
  for (std::string_view title : kTitles) {
    // The viewer opens a topic at the first line holding its title: that
    // must be the title line itself, after an empty line.
    const std::size_t at = help.find(title);
    ASSERT_NE(at, std::string::npos) << title;
    EXPECT_GT(at, last) << title;
    // The start of the title's line; anything before the title on that line may only be blanks,
    // such as centring spaces.
    const std::size_t line = help.rfind('\n', at) + 1;
    EXPECT_EQ(help.substr(line, at - line).find_first_not_of(' '), std::string::npos) << title;
    // The two characters before the line are "\n\n", so the line above the title is empty.
    EXPECT_EQ(help.substr(line - 2, 2), "\n\n") << title;
    last = at;
  }
}

TEST(HelpDocumentTest, InternetCommandsFollowTheCommandLineTopicDirectly) {
  const std::string help = HelpDocument(kInformation);
  const std::size_t block = help.find("The [INTERNET] commands are:");
  ASSERT_NE(block, std::string::npos);
  // The character two places back is not '\n', so the line before the block is not empty.
  EXPECT_NE(help[block - 2], '\n');  // no empty line before it
  EXPECT_GT(block, help.find("*** Command Line and File Open ***"));
  EXPECT_LT(block, help.find("*** Tagged File ***"));
}

TEST(HelpDocumentTest, EngineOptionsAreTheTextOfQuillon2Help) {
  const std::string help = HelpDocument(kInformation);
  std::string_view usage = EngineUsageText();
  while (usage.ends_with('\n')) usage.remove_suffix(1);
  const std::size_t at = help.find(usage);
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(at, help.find("*** Command> Options ***"));
  EXPECT_LT(at, help.find("*** Command> Examples/Other ***"));
}

TEST(HelpDocumentTest, PlainLines) {
  const std::string help = HelpDocument(kInformation);
  EXPECT_EQ(help.find('\r'), std::string::npos);
  EXPECT_EQ(help.find('\t'), std::string::npos);
  // It ends with one newline and never with an empty last line.
  EXPECT_TRUE(help.ends_with("\n"));
  EXPECT_FALSE(help.ends_with("\n\n"));
}

}  // namespace
}  // namespace v2
