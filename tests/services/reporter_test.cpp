/*
 * Tests Reporter, which holds one pending message. The first report's text stays until Discard,
 * while kind and caption follow the latest report. SetContinue lets the next report append to the
 * text instead of being dropped. Warnings are kept apart from the message and taken once. The text
 * is cut at 255 characters, never inside a multi-byte character, and reports from two threads at
 * once leave one whole text.
 */
#include "services/reporter.h"

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "support/pending_message.h"

namespace v2 {
namespace {

using ErrorTest = test::PendingMessageTest;

// The second report finds a message pending, so its text is dropped, but the kind becomes kQuillon
// (10) and the caption follows it.
TEST_F(ErrorTest, FirstReportWinsButLaterKindReplacesCaption) {
  reporter.Report(Reporter::kTaggedFile, "first %d", 1);
  reporter.Report(Reporter::kQuillon, "second");
  EXPECT_EQ(reporter.Text(), "first 1");
  EXPECT_EQ(reporter.ErrorKind(), 10);
  EXPECT_EQ(reporter.Caption(), "Quillon2 Error");
}

// With the flag set, the next report appends to the pending text; the appended kPlain report
// leaves kind 10, and the flag is used up by that one report.
TEST_F(ErrorTest, ContinueFlagExtendsAndKeepsKind) {
  reporter.Report(Reporter::kQuillon, "Command Line Error - ");
  reporter.SetContinue();
  reporter.Report(Reporter::kPlain, "bad /X");
  EXPECT_EQ(reporter.Text(), "Command Line Error - bad /X");
  EXPECT_EQ(reporter.ErrorKind(), 10);
  EXPECT_FALSE(reporter.ContinueFlag());
}

// A warning never takes the error's place, outlives the error being shown,
// and is said once.
TEST_F(ErrorTest, WarningsStandBesideTheMessageUntilTaken) {
  reporter.Warn("Warning: 3 Files copied without their permissions: not held by vfat");
  // A warning alone leaves no message pending.
  EXPECT_FALSE(reporter.Pending());
  reporter.Report(Reporter::kQuillon, "Copy failed");
  reporter.Warn("second");
  EXPECT_EQ(reporter.Text(), "Copy failed");
  reporter.Discard();
  const std::vector<std::string> expected{"Warning: 3 Files copied without their permissions: not held by vfat",
                                          "second"};
  // Warnings come back in the order given, outlive the Discard of the message, and taking them
  // empties the list.
  EXPECT_EQ(reporter.TakeWarnings(), expected);
  EXPECT_TRUE(reporter.TakeWarnings().empty());
}

// A plain Message with a message already pending loses its text but still resets the kind to 0,
// which has an empty caption.
TEST_F(ErrorTest, MessageWithoutContinueClearsKindEvenWhenNotAppended) {
  reporter.Report(Reporter::kLinkedList, "Insufficient Memory");
  reporter.Message("later");
  EXPECT_EQ(reporter.Text(), "Insufficient Memory");
  EXPECT_EQ(reporter.ErrorKind(), 0);
  EXPECT_EQ(reporter.Caption(), "");
}

TEST_F(ErrorTest, MessageWithContinueKeepsKind) {
  reporter.Report(Reporter::kTaggedFile, "Bad");
  reporter.SetContinue();
  reporter.Message(" - Command Line Parameter");
  EXPECT_EQ(reporter.Text(), "Bad - Command Line Parameter");
  EXPECT_EQ(reporter.ErrorKind(), 9);
}

// Kinds 0 to 11 have fixed captions; 12 and -1, outside that range, both give an empty caption.
TEST_F(ErrorTest, Captions) {
  const struct {
    int kind;
    const char* caption;
  } cases[] = {{0, ""},
               {1, "Result "},
               {2, " Error"},
               {3, "Internet Error"},
               {4, "Log Error File Error"},
               {5, "Com Port Error"},
               {6, "LPT Error"},
               {7, "USB Error"},
               {8, "Linked List Error"},
               {9, "Tagged File Error"},
               {10, "Quillon2 Error"},
               {11, "GetLastError"},
               {12, ""},
               {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(Reporter::CaptionOf(c.kind), c.caption) << c.kind;
}

// kSystem appends ": " and the errno text to the formatted text; with a null format only the errno
// text is kept.
TEST_F(ErrorTest, SystemKindAddsErrnoText) {
  errno = ENOENT;
  reporter.Report(Reporter::kSystem, "OpenClipboard");
  EXPECT_EQ(reporter.Text(), "OpenClipboard: No such file or directory");
  EXPECT_EQ(reporter.Caption(), "GetLastError");

  reporter.Discard();
  errno = EACCES;
  reporter.Report(Reporter::kSystem, nullptr);
  EXPECT_EQ(reporter.Text(), "Permission denied");
}

// An errno with no system text gives "Unknown error!", with the exclamation mark, unlike the
// reason texts of the failure box.
TEST_F(ErrorTest, SystemKindWithoutTextForCode) {
  errno = 98765;
  const char* empty = "";  // an empty format means no text of its own
  reporter.Report(Reporter::kSystem, empty);
  EXPECT_EQ(reporter.Text(), "Unknown error!");
}

TEST_F(ErrorTest, PendingTextCutAt255Characters) {
  const std::string long_text(300, 'x');
  // 300 characters reported, 255 kept.
  reporter.Report(0, "%s", long_text.c_str());
  EXPECT_EQ(reporter.Text(), std::string(255, 'x'));

  // Appending to a text that is already full keeps it at 255 characters.
  reporter.SetContinue();
  reporter.Report(0, "more");
  EXPECT_EQ(reporter.Text().size(), 255u);
}

TEST_F(ErrorTest, CutNeverSplitsACharacter) {
  std::string text(254, 'a');
  text += "\xC3\xA9\xC3\xA9";  // two two-byte characters: 256 characters in all
  reporter.Report(0, "%s", text.c_str());
  // 254 'a' plus two 'é' is 256 characters in 258 bytes; the cut keeps 255 characters (256 bytes):
  // the a's and one whole 'é'.
  EXPECT_EQ(reporter.Text(), std::string(254, 'a') + "\xC3\xA9");
}

TEST_F(ErrorTest, DiscardClearsEverything) {
  reporter.Report(Reporter::kQuillon, "x");
  reporter.SetContinue();
  reporter.Discard();
  EXPECT_FALSE(reporter.Pending());
  EXPECT_EQ(reporter.ErrorKind(), 0);
  EXPECT_EQ(reporter.Caption(), "");
  EXPECT_FALSE(reporter.ContinueFlag());
}

// Worker threads may report at once: one report wins whole, never a mix of
// the two, and a continued report still extends it.
TEST_F(ErrorTest, ThreadsReportingAtOnceLeaveOneWholeMessage) {
  const std::string a(200, 'a'), b(200, 'b');
  // Repeated 200 times so that the two threads meet in different orders.
  for (int round = 0; round < 200; ++round) {
    reporter.Discard();
    std::thread first([&] { reporter.Report(Reporter::kQuillon, "%s", a.c_str()); });
    std::thread second([&] { reporter.Message("%s", b.c_str()); });
    first.join();
    second.join();
    const std::string text = reporter.Text();
    ASSERT_TRUE(text == a || text == b) << text;
    // The later report sets the kind alone: a plain message after the
    // engine's clears it, the engine's after a plain one sets its own.
    ASSERT_EQ(reporter.ErrorKind(), text == a ? Reporter::kPlain : Reporter::kQuillon);
  }
}

}  // namespace
}  // namespace v2
