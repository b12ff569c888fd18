#pragma once
// What the connection monitor knows of the LAN and the Internet, and the
// short texts the status bar and the log rows show for it.

#include <string>

namespace v2 {

struct ConnectionState {
  enum Flags {
    kLanUp = 1,
    kLanUnknown = 2,
    kInternetUp = 4,
    kTestRunning = 8,
    kNotTested = 16,
  };
  static constexpr int kNothingKnown = kLanUnknown | kNotTested;  // 18

  int state = kNothingKnown;
  int responders = 0;  // URLs that answered the current test

  std::string LanText() const;
  std::string InternetText() const;
};

}  // namespace v2
