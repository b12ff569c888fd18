/*
 * Holds layout rules that need no toolkit. ArrangeBands validates the four remembered toolbar
 * rectangles, sorts them into rows by top and then left, and marks each row start. It falls back
 * to the default single row when a rectangle is unusable or a row is indented. ConnectionImage
 * maps connection-state bits to an image index from 13 to 18.
 */
#include "shell/toolbar_rules.h"

#include <algorithm>

#include "monitor/connection_state.h"

namespace v2 {

BandArrangement ArrangeBands(const std::array<WindowRect, kToolbarCount>& remembered,
                             const std::array<int, kToolbarCount>& heights) {
  BandArrangement out;
  for (int i = 0; i < kToolbarCount; ++i) out.order[static_cast<std::size_t>(i)] = {i, false};

  std::array<int, kToolbarCount> bands{};
  for (int i = 0; i < kToolbarCount; ++i) {
    const WindowRect& r = remembered[static_cast<std::size_t>(i)];
    // One unusable rectangle is enough; out already holds the default order.
    if (r.top < 0 || r.bottom < 0 || r.Height() != heights[static_cast<std::size_t>(i)]) {
      out.reset = true;
      return out;
    }
    bands[static_cast<std::size_t>(i)] = i;
  }
  const auto at = [&](int band) -> const WindowRect& { return remembered[static_cast<std::size_t>(band)]; };
  // Example: tops 0,0,30,30 with lefts 0,100,0,120 give bands 0,1,2,3, with a new row at the
  // third.
  std::sort(bands.begin(), bands.end(),
            [&](int a, int b) { return at(a).top != at(b).top ? at(a).top < at(b).top : at(a).left < at(b).left; });
  int minLeft = at(0).left;
  for (int i = 1; i < kToolbarCount; ++i) minLeft = std::min(minLeft, at(i).left);
  for (int i = 0; i < kToolbarCount; ++i) {
    const int band = bands[static_cast<std::size_t>(i)];
    const bool rowStart = i == 0 || at(band).top != at(bands[static_cast<std::size_t>(i - 1)]).top;
    // The order is refilled because earlier slots were already overwritten.
    if (rowStart && at(band).left != minLeft) {
      out.reset = true;
      for (int j = 0; j < kToolbarCount; ++j) out.order[static_cast<std::size_t>(j)] = {j, false};
      return out;
    }
    // The first slot never starts a new row; it is the first row.
    out.order[static_cast<std::size_t>(i)] = {band, rowStart && i > 0};
  }
  return out;
}

int ConnectionImage(int state) {
  constexpr int kFirst = 13;
  using S = ConnectionState;
  // None of these bits set: the last image, 18.
  if ((state & (S::kLanUp | S::kInternetUp | S::kTestRunning | S::kNotTested)) == 0) return kFirst + 5;
  if (state & S::kLanUnknown) return kFirst;
  // LAN up adds 1, and the Internet adds 0 when not tested, 1 when testing, 3 when up and 2
  // otherwise. For example, LAN up and Internet up gives 13 + 4 = 17.
  int k = (state & S::kLanUp) ? 1 : 0;
  if (state & S::kNotTested)
    k += 0;
  else if (state & S::kTestRunning)
    k += 1;
  else if (state & S::kInternetUp)
    k += 3;
  else
    k += 2;
  return kFirst + k;
}

}  // namespace v2
