#pragma once
// What the toolbar rows and the Internet Test Setup button show, computed
// without the toolkit: the order and rows in which the four toolbars are
// restored from their remembered rectangles, and the connection image.

#include <array>

#include "settings/window_positions.h"

namespace v2 {

inline constexpr int kToolbarCount = 4;

struct BandSlot {
  int band = 0;         // 0-3: toolbars 1-4
  bool newRow = false;  // starts a new row
};

struct BandArrangement {
  std::array<BandSlot, kToolbarCount> order{{{0, false}, {1, false}, {2, false}, {3, false}}};  // the default
  bool reset = false;  // the remembered rectangles were unusable: default order, one row
};

// `remembered[i]` is toolbar i+1's remembered rectangle, `heights[i]` its
// current height. A rectangle is usable when its top and bottom are not
// negative and its height is the toolbar's. When all four are usable the
// toolbars go row by row (by top), left to right (by left), and every row
// must start at the smallest left edge of the four; otherwise the default
// order on one row.
BandArrangement ArrangeBands(const std::array<WindowRect, kToolbarCount>& remembered,
                             const std::array<int, kToolbarCount>& heights);

// The image (13-18) of the Internet Test Setup button for a connection state.
int ConnectionImage(int state);

}  // namespace v2
