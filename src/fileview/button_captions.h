#pragma once
// The captions of the file view's buttons, from the pending action and the
// focus side.

#include <string>
#include <string_view>

#include "engine/action_selection.h"

namespace v2 {

// The action button (9206): the action offered on the selected items, or
// "Continue" when there is nothing to do.
std::string ActionCaption(FileAction pending, bool anythingSelected);

// A select, unselect, expand or collapse button ("ReSelect All"): with a
// dual display the arrow points at the focus side ("<ReSelect All",
// "ReSelect All>").
std::string SideCaption(std::string_view word, bool dualDisplay, bool rightSide);

// Button 9217: "Show %s" / "Hide %s" with the lists the command has.
std::string DualCaption(bool shown, bool reference, bool copyTo);

}  // namespace v2
