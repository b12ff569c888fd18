/*
 * Words the failure box: a caption per operation and a reason text for the program's own negative
 * codes or for a system error. FailureText joins them, and ShowFailure passes the result to the
 * user interface. The static asserts keep reason codes equal to the codes that copies and the
 * versions folder return, so those codes can be passed straight through.
 */
#include "services/failure_box.h"

#include <cerrno>

#include "platform/file_operations.h"
#include "platform/version_files.h"
#include "services/reporter.h"

namespace v2 {

static_assert(kReasonSourceChanged == kCopySourceChanged, "a copy's own failure shows with its text");
static_assert(kReasonLinkNotHeld == kCopyLinkNotHeld, "a copy's own failure shows with its text");
static_assert(kReasonNoVersion == kVersionsFolderRefused, "a version's own failure shows with its text");

const char* FailureCaption(FailedOperation operation) {
  switch (operation) {
    case FailedOperation::kFileCopy: return "File Copy Failure";
    case FailedOperation::kFileDelete: return "File Delete Failure";
    case FailedOperation::kFileMove: return "File Move Failure";
    case FailedOperation::kFileChangeAttributes: return "File Change Attributes Failure";
    case FailedOperation::kDirectoryCreate: return "Directory Create Failure";
    case FailedOperation::kDirectoryDelete: return "Directory Delete Failure";
    case FailedOperation::kUnknown: break;
  }
  return "Unknown Failure";
}

std::string FailureReasonText(int reason) {
  switch (reason) {
    case kReasonDiskSpace: return "Insufficient disk space";
    case kReasonVerify: return "Verify failure";
    case kReasonSourceRead: return "Source File Read Failure";
    case kReasonOntoItself: return "Cannot copy onto itself";
    case kReasonFileTime: return "Set File Date/Time failure";
    case kReasonSourceChanged: return "File changed while copied";
    case kReasonLinkNotHeld: return "The target file system holds no symbolic links";
    case kReasonNameNotHeld: return "Name not allowed on the target file system";
    case kReasonCaseTwin: return "Name differs only in case from another the target file system takes as the same";
    case kReasonNoVersion:
      return "The versions folder .Vellory2Versions is not a folder of the running user: no version could be kept";
    default: break;
  }
  // SystemText also words the disk's own refusal codes, so those reach the box with their text.
  const char* system = SystemText(reason == 0 ? errno : reason);
  if (system == nullptr || *system == '\0') return "Unknown error";
  std::string text(system);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Line ends are cut before the final period is checked, so a text ending in ".\r\n" ends in "!".
  if (!text.empty() && text.back() == '.') text.back() = '!';
  return text;
}

std::string FailureText(FailedOperation operation, std::string_view detail, int reason) {
  std::string text = FailureCaption(operation);
  text += ":\r\n";
  text += detail;
  text += "\r\nError: ";
  text += FailureReasonText(reason);
  return text;
}

MessageResult ShowFailure(UserInterface& ui, FailedOperation operation, std::string_view detail, int reason,
                          MessageButtons buttons) {
  // The caption is both the first line of the text and the box title.
  return ui.Ask(FailureText(operation, detail, reason), FailureCaption(operation), buttons, MessageIcon::Error);
}

}  // namespace v2
