/*
 * Checks the fixed caption for each failed operation and the text for each failure reason, then
 * that ShowFailure builds one message from the caption, the item and the reason, and asks the
 * interface once. Program-defined reason constants have texts of their own, errno values get the
 * system's text, and a code known to neither gets "Unknown error". Reason 0 stands for whatever
 * errno holds at the time of the call.
 */
#include "services/failure_box.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace v2 {
namespace {

TEST(FailureBoxTest, CaptionsAndReasons) {
  EXPECT_STREQ(FailureCaption(FailedOperation::kFileMove), "File Move Failure");
  EXPECT_STREQ(FailureCaption(FailedOperation::kFileChangeAttributes), "File Change Attributes Failure");
  EXPECT_STREQ(FailureCaption(FailedOperation::kUnknown), "Unknown Failure");
  const std::pair<int, const char*> reasons[] = {
      {kReasonDiskSpace, "Insufficient disk space"},
      {kReasonVerify, "Verify failure"},
      {kReasonSourceRead, "Source File Read Failure"},
      {kReasonOntoItself, "Cannot copy onto itself"},
      {kReasonFileTime, "Set File Date/Time failure"},
      {kReasonSourceChanged, "File changed while copied"},
      {kReasonLinkNotHeld, "The target file system holds no symbolic links"},
      {kReasonNameNotHeld, "Name not allowed on the target file system"},
      {kReasonCaseTwin, "Name differs only in case from another the target file system takes as the same"},
      {EFBIG, "File too large"},
      {EACCES, "Permission denied"},
      {ENOSPC, "No space left on device"},
      {99999, "Unknown error"},
  };
  for (const auto& [reason, text] : reasons) EXPECT_EQ(FailureReasonText(reason), text) << reason;
  // Reason 0 takes its text from the current errno, so errno is set first to fix which text comes
  // back.
  errno = ENOENT;
  EXPECT_EQ(FailureReasonText(0), "No such file or directory") << "0 is the last system error";
}

TEST(FailureBoxTest, AsksWithTheOperationAsTitle) {
  // Stands in for the interface and keeps what Ask received; answering Retry lets the test see
  // that ShowFailure returns the user's choice unchanged.
  struct Recorder : HeadlessUserInterface {
    std::string text, title;
    MessageIcon icon = MessageIcon::None;
    MessageResult Ask(std::string_view t, std::string_view c, MessageButtons, MessageIcon i) override {
      text = t;
      title = c;
      icon = i;
      return MessageResult::Retry;
    }
  } ui;
  EXPECT_EQ(ShowFailure(ui, FailedOperation::kFileDelete, "\"E:\\x\"", ENOTEMPTY, MessageButtons::AbortRetryIgnore),
            MessageResult::Retry);
  EXPECT_EQ(ui.title, "File Delete Failure");
  // Caption, a colon, CRLF, the item as given, CRLF, then "Error: " and the text for ENOTEMPTY.
  EXPECT_EQ(ui.text, "File Delete Failure:\r\n\"E:\\x\"\r\nError: Directory not empty");
  EXPECT_EQ(ui.icon, MessageIcon::Error);
}

}  // namespace
}  // namespace v2
