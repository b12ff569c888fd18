#pragma once
// The layout engine of the program's forms: a table of control records whose
// left, top, width and height are layout codes, turned into rectangles for a
// layout rectangle. This part is the computation alone (no toolkit): text is
// measured through a function the caller hands in. The window side
// (qt_layout.h) creates, moves and destroys the controls.
//
// A layout code's top 4 bits are its mode. Mode 0: the value is a pixel
// count. Modes 1-12: bits 14-27 are a fraction of the layout rectangle's
// extent in 1/16000 and the low 14 bits an offset biased by 8192. Mode 15:
// bits 24-27 a sub-mode, bits 14-23 a record number biased by 512 (negative:
// counted back from the current record) and the low 14 bits the offset.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace v2 {

struct LayoutRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const LayoutRect&) const = default;
};

struct TextSize {
  int width = 0;
  int height = 0;
};

namespace layout {

enum Mode : std::uint32_t {
  kPixels = 0,
  kBase = 1,
  kCentre = 2,
  kPreviousStart = 3,  // previous left (top) + base
  kAfterPrevious = 4,  // previous left + width (top + height) + base
  kLessPreviousStart = 5,
  kLessPreviousEnd = 6,
  kPlusText = 7,
  kLessText = 8,
  kPreviousStartText = 9,
  kAfterPreviousText = 10,
  kLessPreviousStartText = 11,
  kLessPreviousEndText = 12,
  kOther = 15,
};

enum OtherMode : std::uint32_t {
  kOtherStart = 0,  // other's left (top) + offset
  kOtherSize = 1,   // other's width (height) + offset
  kOtherEnd = 2,    // other's right (bottom) + offset
  kOtherStartText = 3,
  kOtherEndText = 4,
  kOtherStartLessText = 5,
  kOtherEndLessText = 6,
  kSizeToOtherStart = 7,     // size: other's left - this left + offset
  kBeforeOtherStart = 8,     // position: other's left - this width + offset
  kSizeToOtherEnd = 9,       // size: other's right - this left + offset
  kBeforeOtherEnd = 10,      // position: other's right - this width + offset
  kSizeOtherEndToArea = 11,  // size: what is left of the area after other's right + offset
};

inline constexpr int kFractionUnits = 16000;
inline constexpr int kOffsetBias = 8192;
inline constexpr int kRecordBias = 512;

// A plain pixel count (0 to 2^28 - 1).
constexpr std::uint32_t Pixels(int n) { return static_cast<std::uint32_t>(n) & 0x0FFFFFFFu; }
// Modes 1-12: fraction of the extent (0-16000 and beyond up to 16383) and an offset (-8192 to 8191).
constexpr std::uint32_t Code(Mode mode, int fraction, int offset) {
  return (static_cast<std::uint32_t>(mode) << 28) | ((static_cast<std::uint32_t>(fraction) & 0x3FFFu) << 14) |
         (static_cast<std::uint32_t>(offset + kOffsetBias) & 0x3FFFu);
}
// Mode 15: a sub-mode, another record (negative: counted back) and an offset.
constexpr std::uint32_t Other(OtherMode sub, int record, int offset) {
  return (15u << 28) | ((static_cast<std::uint32_t>(sub) & 0xFu) << 24) |
         ((static_cast<std::uint32_t>(record + kRecordBias) & 0x3FFu) << 14) |
         (static_cast<std::uint32_t>(offset + kOffsetBias) & 0x3FFFu);
}

}  // namespace layout

struct LayoutRecord {
  std::string className;  // "Static", "Button", "ComboBox", ...
  std::string text;       // initial text; the sample measured by text-relative codes
  int id = 0;
  std::array<std::uint32_t, 4> codes{};  // x, y, w, h
  int font = -1;                         // the caller's font number; -1: the table's default
  std::uint32_t style = 0;
  LayoutRect rect;    // computed by the last layout
  TextSize textSize;  // measured by the last layout (when it measured)

  // A record whose width or height code is 0 has no control.
  bool Hidden() const { return codes[2] == 0 || codes[3] == 0; }
};

// Measures a record's text (never empty: "X" stands for an empty text) in the record's font.
using TextMeasurer = std::function<TextSize(const LayoutRecord& record, std::string_view text)>;

// Computes every record's rectangle in order within `area`. -1 when the area
// has no width or height (nothing is computed), 1 when the table is empty,
// otherwise 0. A record that names a record not before it keeps its
// rectangle as it was.
int ComputeLayout(std::vector<LayoutRecord>& records, const LayoutRect& area, const TextMeasurer& measure);

}  // namespace v2
