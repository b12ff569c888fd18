/*
 * Builds the file view's button captions from plain inputs: the action offered on the selection,
 * an arrow pointing at the focus side, and the show or hide caption of the dual-list button.
 */
#include "fileview/button_captions.h"

namespace v2 {

std::string ActionCaption(FileAction pending, bool anythingSelected) {
  // With nothing selected the caption is Continue whatever is pending, and kNone falls through to
  // the same caption below.
  if (!anythingSelected) return "Continue";
  switch (pending) {
    case FileAction::kMove: return "Move Selected";
    case FileAction::kCopy: return "Copy Selected";
    case FileAction::kDelete: return "No Recycle Delete Selected";
    case FileAction::kChangeAttributes: return "Change Attributes Selected";
    case FileAction::kNone: break;
  }
  return "Continue";
}

std::string SideCaption(std::string_view word, bool dualDisplay, bool rightSide) {
  if (!dualDisplay) return std::string(word);
  // Example: "Expand All" with a dual display gives "Expand All>" on the right side and "<Expand
  // All" on the left.
  return rightSide ? std::string(word) + ">" : "<" + std::string(word);
}

std::string DualCaption(bool shown, bool reference, bool copyTo) {
  const char* lists = reference && copyTo ? "Reference/Copy To" : (copyTo ? "Copy To" : "Reference");
  return std::string(shown ? "Hide " : "Show ") + lists;
}

}  // namespace v2
