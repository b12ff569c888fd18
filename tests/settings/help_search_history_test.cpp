/*
 * Tests HelpSearchHistory, a list of at most 25 search texts kept oldest first. Adding a text
 * already present in another case moves it to the end, spelled as typed. An optional current entry
 * is moved by Step and follows adds and removals. The list is written as SRCH= lines in a [HELP]
 * section and read back from that section through ParseCommands.
 */
#include "settings/help_search_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/section_text.h"

namespace v2 {
namespace {

using Texts = std::vector<std::string>;

// Adds the texts in order, so the last one is the newest.
HelpSearchHistory With(const Texts& texts) {
  HelpSearchHistory h;
  for (const std::string& t : texts) h.Add(t);
  return h;
}

Texts Numbered(int from, int to) {
  Texts texts;
  for (int i = from; i <= to; ++i) texts.push_back("text " + std::to_string(i));
  return texts;
}

TEST(HelpSearchHistoryTest, TwentySixthTextDropsTheOldest) {
  HelpSearchHistory h = With(Numbered(1, 25));
  ASSERT_EQ(h.Size(), 25u);
  h.Add("text 26");
  EXPECT_EQ(h.Entries(), Numbered(2, 26));
}

TEST(HelpSearchHistoryTest, KnownTextInOtherCaseMovesToTheEndAsTyped) {
  HelpSearchHistory h = With(Numbered(1, 25));
  h.Add("TEXT 3");
  Texts expected = Numbered(1, 25);
  expected.erase(expected.begin() + 2);
  expected.push_back("TEXT 3");
  EXPECT_EQ(h.Entries(), expected);  // still 25: nothing dropped
}

// Only the text before the first line end is kept. A line end at the start leaves nothing to add.
TEST(HelpSearchHistoryTest, WhatIsAdded) {
  const struct {
    const char* name;
    std::string text;
    Texts entries;
  } cases[] = {
      {"empty adds nothing", "", {}},
      {"kept as typed, blanks too", " Find me ", {" Find me "}},
      {"only the first line", "one\r\ntwo", {"one"}},
      {"a line end alone adds nothing", "\nlater", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(With({c.text}).Entries(), c.entries);
  }
}

// The written line is "SRCH=" plus 8190 characters of the 9000, which is 8195 characters in all.
TEST(HelpSearchHistoryTest, LongTextIsCutSoItsLineReadsBack) {
  HelpSearchHistory h = With({std::string(9000, 'x')});
  std::string out;
  h.WriteSection(out);
  const std::size_t line = out.find('\n', out.find("SRCH=")) - out.find("SRCH=");
  EXPECT_EQ(line, 8195u);
}

// Step returns nullptr and moves nothing while there is no current entry. After MakeNewestCurrent
// the current entry is "c". The Step(-1) inside ASSERT_NE moves it to "b", which is why the next
// step gives "a".
TEST(HelpSearchHistoryTest, ArrowsWalkOnlyOnceACurrentEntryIsSet) {
  HelpSearchHistory h = With({"a", "b", "c"});
  EXPECT_EQ(h.Step(-1), nullptr);
  EXPECT_EQ(h.Step(+1), nullptr);

  h.MakeNewestCurrent();
  EXPECT_EQ(h.Step(+1), nullptr);  // at the newest end
  ASSERT_NE(h.Step(-1), nullptr);
  EXPECT_EQ(*h.Step(-1), "a");
  EXPECT_EQ(h.Step(-1), nullptr);  // at the oldest end
  EXPECT_EQ(*h.Step(+1), "b");
}

// "B" replaces "b" at the end and stays current, so stepping forward is at the end and stepping
// back reaches "c". Removing the current entry, or dropping it as the oldest when a 26th text
// arrives, leaves no current entry.
TEST(HelpSearchHistoryTest, CurrentEntryFollowsChanges) {
  HelpSearchHistory h = With({"a", "b", "c"});
  h.MakeNewestCurrent();
  h.Step(-1);  // b
  h.Add("B");  // b moves to the end and stays current
  EXPECT_EQ(h.Step(+1), nullptr);
  EXPECT_EQ(*h.Step(-1), "c");

  h.Remove({2});  // "B"; the current entry "c" stays
  EXPECT_EQ(h.Entries(), (Texts{"a", "c"}));
  EXPECT_TRUE(h.HasCurrent());
  h.Remove({1});
  EXPECT_FALSE(h.HasCurrent());
  EXPECT_EQ(h.Step(-1), nullptr);

  HelpSearchHistory full = With(Numbered(1, 25));
  full.MakeNewestCurrent();
  while (full.Step(-1) != nullptr) {
  }
  full.Add("new");  // the current oldest entry is dropped
  EXPECT_FALSE(full.HasCurrent());
}

// MakeCurrent matches "B" to "b" in any case. A text that is not found makes the newest entry
// current.
TEST(HelpSearchHistoryTest, MakeCurrentByTextOrTheNewest) {
  HelpSearchHistory h = With({"a", "b", "c"});
  h.MakeCurrent("B");
  EXPECT_EQ(*h.Step(-1), "a");
  h.MakeCurrent("none");
  EXPECT_EQ(h.Step(+1), nullptr);
  EXPECT_EQ(*h.Step(-1), "b");
}

// Indexes refer to positions before any removal, and the out-of-range 7 is ignored.
TEST(HelpSearchHistoryTest, RemoveSeveral) {
  HelpSearchHistory h = With({"a", "b", "c", "d"});
  h.Remove({0, 2, 7});
  EXPECT_EQ(h.Entries(), (Texts{"b", "d"}));
}

// SRCH in any case takes the rest of the line after an optional '=' and blanks, separators and
// slashes included. It returns 3 with pos at the line end, and an empty rest adds nothing.
TEST(HelpSearchHistoryTest, SrchCommand) {
  const struct {
    const char* name;
    std::string line;
    int result;
    Texts entries;
  } cases[] = {
      {"with equals", "SRCH=Tagged File", 3, {"Tagged File"}},
      {"any case, blanks around equals", "srch =  /FM", 3, {"/FM"}},
      {"without equals", "SRCH Find", 3, {"Find"}},
      {"rest of the line, separators and slashes too", "SRCH=a;b // c", 3, {"a;b // c"}},
      {"after a separator", " ; SRCH=x", 3, {"x"}},
      {"empty rest adds nothing", "SRCH=", 3, {}},
      {"comment", "// SRCH=x", 0, {}},
      {"other command", "EL", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HelpSearchHistory h;
    std::size_t pos = 0;
    EXPECT_EQ(h.ParseCommands(c.line, pos), c.result);
    EXPECT_EQ(h.Entries(), c.entries);
    if (c.result == 3) {
      EXPECT_EQ(pos, c.line.size());
    }
  }
}

// Writing then feeding the text back gives the same entries, even for a text holding ';' and "//".
TEST(HelpSearchHistoryTest, SectionReadsBackAsWritten) {
  HelpSearchHistory h = With({"first", "Second one", "a;b // c"});
  std::string out;
  h.WriteSection(out);
  EXPECT_EQ(out, "[HELP]\nSRCH=first\nSRCH=Second one\nSRCH=a;b // c\n\n");

  HelpSearchHistory back;
  test::FeedSection(back, out);
  EXPECT_EQ(back.Entries(), h.Entries());
}

// Only lines after a [HELP] header, in any case, are taken. The second SRCH line matches the first
// in another case, so it replaces it with its own spelling.
TEST(HelpSearchHistoryTest, SrchLinesDifferingInCaseGiveOneEntry) {
  HelpSearchHistory h;
  test::FeedSection(h, "[VELLORY2]\nSRCH=other\n[help]\nSRCH=Backup\nsrch=BACKUP\n");
  EXPECT_EQ(h.Entries(), (Texts{"BACKUP"}));  // outside [HELP] nothing is taken
}

}  // namespace
}  // namespace v2
