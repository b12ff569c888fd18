#pragma once
// What the system says about the network.

#include <string>

namespace v2 {

// True when an interface that is up holds a non-loopback address and a
// default route leaves through such an interface.
bool LanConnected();

}  // namespace v2
