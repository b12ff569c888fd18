/*
 * Runs the same checks as the Reporter tests on Win32Error, whose calls are static, so the pending
 * text, kind, caption and continue flag live outside any object. The first report's text wins,
 * later reports set the kind and caption, SetContinue lets one further report append, kSystem adds
 * the errno text, and the text is cut at 255 characters on a character boundary. There is no
 * warning test and no test with two threads here.
 */
#include "services/win32_error.h"

#include <cerrno>
#include <string>

#include "support/pending_message.h"

namespace v2 {
namespace {

using ErrorTest = test::PendingMessageTest;

TEST_F(ErrorTest, FirstReportWinsButLaterKindReplacesCaption) {
  // Kind 9's text stays pending; kind 10 from the second report replaces the kind and the caption.
  Win32Error::Report(Win32Error::kTaggedFile, "first %d", 1);
  Win32Error::Report(Win32Error::kQuillon, "second");
  EXPECT_EQ(Win32Error::Text(), "first 1");
  EXPECT_EQ(Win32Error::ErrorKind(), 10);
  EXPECT_EQ(Win32Error::Caption(), "Quillon2 Error");
}

TEST_F(ErrorTest, ContinueFlagExtendsAndKeepsKind) {
  Win32Error::Report(Win32Error::kQuillon, "Command Line Error - ");
  Win32Error::SetContinue();
  // Appended because of SetContinue; the kind stays 10 and the flag is used up.
  Win32Error::Report(Win32Error::kPlain, "bad /X");
  EXPECT_EQ(Win32Error::Text(), "Command Line Error - bad /X");
  EXPECT_EQ(Win32Error::ErrorKind(), 10);
  EXPECT_FALSE(Win32Error::ContinueFlag());
}

TEST_F(ErrorTest, MessageWithoutContinueClearsKindEvenWhenNotAppended) {
  Win32Error::Report(Win32Error::kLinkedList, "Insufficient Memory");
  // Text dropped because a message is pending, kind still reset to 0.
  Win32Error::Message("later");
  EXPECT_EQ(Win32Error::Text(), "Insufficient Memory");
  EXPECT_EQ(Win32Error::ErrorKind(), 0);
  EXPECT_EQ(Win32Error::Caption(), "");
}

TEST_F(ErrorTest, MessageWithContinueKeepsKind) {
  Win32Error::Report(Win32Error::kTaggedFile, "Bad");
  Win32Error::SetContinue();
  Win32Error::Message(" - Command Line Parameter");
  EXPECT_EQ(Win32Error::Text(), "Bad - Command Line Parameter");
  EXPECT_EQ(Win32Error::ErrorKind(), 9);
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
  // Kinds beyond 11 and below 0 give an empty caption.
  for (const auto& c : cases) EXPECT_EQ(Win32Error::CaptionOf(c.kind), c.caption) << c.kind;
}

TEST_F(ErrorTest, SystemKindAddsErrnoText) {
  errno = ENOENT;
  Win32Error::Report(Win32Error::kSystem, "OpenClipboard");
  EXPECT_EQ(Win32Error::Text(), "OpenClipboard: No such file or directory");
  EXPECT_EQ(Win32Error::Caption(), "GetLastError");

  Win32Error::Discard();
  errno = EACCES;
  // A null format leaves only the text for EACCES.
  Win32Error::Report(Win32Error::kSystem, nullptr);
  EXPECT_EQ(Win32Error::Text(), "Permission denied");
}

// Here the empty text comes in as a "%s" argument rather than as the format itself.
TEST_F(ErrorTest, SystemKindWithoutTextForCode) {
  errno = 98765;
  Win32Error::Report(Win32Error::kSystem, "%s", "");  // no text of its own
  EXPECT_EQ(Win32Error::Text(), "Unknown error!");
}

TEST_F(ErrorTest, PendingTextCutAt255Characters) {
  const std::string long_text(300, 'x');
  Win32Error::Report(0, "%s", long_text.c_str());
  EXPECT_EQ(Win32Error::Text(), std::string(255, 'x'));

  Win32Error::SetContinue();
  // Already at 255 characters, so the appended text adds nothing.
  Win32Error::Report(0, "more");
  EXPECT_EQ(Win32Error::Text().size(), 255u);
}

TEST_F(ErrorTest, CutNeverSplitsACharacter) {
  std::string text(254, 'a');
  text += "\xC3\xA9\xC3\xA9";  // two two-byte characters: 256 characters in all
  Win32Error::Report(0, "%s", text.c_str());
  // The cut counts characters, so the 255th character, the first 'é', stays whole.
  EXPECT_EQ(Win32Error::Text(), std::string(254, 'a') + "\xC3\xA9");
}

TEST_F(ErrorTest, DiscardClearsEverything) {
  Win32Error::Report(Win32Error::kQuillon, "x");
  Win32Error::SetContinue();
  Win32Error::Discard();
  EXPECT_FALSE(Win32Error::Pending());
  EXPECT_EQ(Win32Error::ErrorKind(), 0);
  EXPECT_EQ(Win32Error::Caption(), "");
  EXPECT_FALSE(Win32Error::ContinueFlag());
}

}  // namespace
}  // namespace v2
