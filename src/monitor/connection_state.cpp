/*
 * Short LAN and Internet texts of the state bits.
 */
#include "monitor/connection_state.h"

#include "platform/text.h"

namespace v2 {

std::string ConnectionState::LanText() const {
  if ((state & 3) == kLanUnknown) return "?";
  return (state & kLanUp) ? "Up" : "Down";
}

std::string ConnectionState::InternetText() const {
  // Down whenever the Internet bits are all clear or more than one is set.
  switch (state & 28) {
    case kNotTested: return "?";
    case kInternetUp: return Format("Up (%d)", responders);
    case kTestRunning: return "Test";
    default: return "Down";
  }
}

}  // namespace v2
