#pragma once
// The box that tells the user a file operation failed and asks what to do:
// the operation's caption as the title, the failing item and the reason as
// the text, OK/Cancel or Abort/Retry/Ignore as the buttons.

#include <string>
#include <string_view>

#include "services/user_interface.h"

namespace v2 {

enum class FailedOperation {
  kFileCopy,
  kFileDelete,
  kFileMove,
  kFileChangeAttributes,
  kDirectoryCreate,
  kDirectoryDelete,
  kUnknown,
};

// Reasons of the program's own; any other value is a system error code
// (errno), and 0 stands for the last one.
enum FailureReason : int {
  kReasonDiskSpace = -1,
  kReasonVerify = -2,
  kReasonSourceRead = -3,
  kReasonOntoItself = -4,
  kReasonFileTime = -5,
  kReasonSourceChanged = -6,  // as a copy returns it (kCopySourceChanged)
  kReasonLinkNotHeld = -7,    // as a copy returns it (kCopyLinkNotHeld)
  kReasonNameNotHeld = -8,    // FAT's forbidden names
  kReasonCaseTwin = -9,       // another name the target takes for the same one
  kReasonNoVersion = -10,     // the versions folder refused (kVersionsFolderRefused)
};

// "File Copy Failure", ... ; "Unknown Failure" for anything else.
const char* FailureCaption(FailedOperation operation);

// The reason as the box words it: the program's own text, or the system's
// text with its line end cut and a final "." made a "!" ("Unknown error"
// when the system has none).
std::string FailureReasonText(int reason);

// "<caption>:\r\n<detail>\r\nError: <reason>".
std::string FailureText(FailedOperation operation, std::string_view detail, int reason);

// Shows the box with the error icon and returns the user's choice. The
// caller treats Cancel and Abort as the user's request to cancel the run.
MessageResult ShowFailure(UserInterface& ui, FailedOperation operation, std::string_view detail, int reason,
                          MessageButtons buttons);

}  // namespace v2
