#include "services/reporter.h"

#include <cerrno>
#include <string>

#include "support/pending_message.h"

namespace v2 {
namespace {

using ErrorTest = test::PendingMessageTest;

TEST_F(ErrorTest, FirstReportWinsButLaterKindReplacesCaption) {
  Reporter::Report(Reporter::kTaggedFile, "first %d", 1);
  Reporter::Report(Reporter::kQuillon, "second");
  EXPECT_EQ(Reporter::Text(), "first 1");
  EXPECT_EQ(Reporter::ErrorKind(), 10);
  EXPECT_EQ(Reporter::Caption(), "Quillon2 Error");
}

TEST_F(ErrorTest, ContinueFlagExtendsAndKeepsKind) {
  Reporter::Report(Reporter::kQuillon, "Command Line Error - ");
  Reporter::SetContinue();
  Reporter::Report(Reporter::kPlain, "bad /X");
  EXPECT_EQ(Reporter::Text(), "Command Line Error - bad /X");
  EXPECT_EQ(Reporter::ErrorKind(), 10);
  EXPECT_FALSE(Reporter::ContinueFlag());
}

TEST_F(ErrorTest, MessageWithoutContinueClearsKindEvenWhenNotAppended) {
  Reporter::Report(Reporter::kLinkedList, "Insufficient Memory");
  Reporter::Message("later");
  EXPECT_EQ(Reporter::Text(), "Insufficient Memory");
  EXPECT_EQ(Reporter::ErrorKind(), 0);
  EXPECT_EQ(Reporter::Caption(), "");
}

TEST_F(ErrorTest, MessageWithContinueKeepsKind) {
  Reporter::Report(Reporter::kTaggedFile, "Bad");
  Reporter::SetContinue();
  Reporter::Message(" - Command Line Parameter");
  EXPECT_EQ(Reporter::Text(), "Bad - Command Line Parameter");
  EXPECT_EQ(Reporter::ErrorKind(), 9);
}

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

TEST_F(ErrorTest, SystemKindAddsErrnoText) {
  errno = ENOENT;
  Reporter::Report(Reporter::kSystem, "OpenClipboard");
  EXPECT_EQ(Reporter::Text(), "OpenClipboard: No such file or directory");
  EXPECT_EQ(Reporter::Caption(), "GetLastError");

  Reporter::Discard();
  errno = EACCES;
  Reporter::Report(Reporter::kSystem, nullptr);
  EXPECT_EQ(Reporter::Text(), "Permission denied");
}

TEST_F(ErrorTest, SystemKindWithoutTextForCode) {
  errno = 98765;
  const char* empty = "";  // an empty format means no text of its own
  Reporter::Report(Reporter::kSystem, empty);
  EXPECT_EQ(Reporter::Text(), "Unknown error!");
}

TEST_F(ErrorTest, PendingTextCutAt255Characters) {
  const std::string long_text(300, 'x');
  Reporter::Report(0, "%s", long_text.c_str());
  EXPECT_EQ(Reporter::Text(), std::string(255, 'x'));

  Reporter::SetContinue();
  Reporter::Report(0, "more");
  EXPECT_EQ(Reporter::Text().size(), 255u);
}

TEST_F(ErrorTest, CutNeverSplitsACharacter) {
  std::string text(254, 'a');
  text += "\xC3\xA9\xC3\xA9";  // two two-byte characters: 256 characters in all
  Reporter::Report(0, "%s", text.c_str());
  EXPECT_EQ(Reporter::Text(), std::string(254, 'a') + "\xC3\xA9");
}

TEST_F(ErrorTest, DiscardClearsEverything) {
  Reporter::Report(Reporter::kQuillon, "x");
  Reporter::SetContinue();
  Reporter::Discard();
  EXPECT_FALSE(Reporter::Pending());
  EXPECT_EQ(Reporter::ErrorKind(), 0);
  EXPECT_EQ(Reporter::Caption(), "");
  EXPECT_FALSE(Reporter::ContinueFlag());
}

}  // namespace
}  // namespace v2
