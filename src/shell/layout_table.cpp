/*
 * Turns each layout record's four packed codes into a rectangle inside a layout area, one record
 * at a time in table order. The free helpers unpack a code's mode, sub-mode, fraction, record
 * number and biased offset. RecordLayout then evaluates one record in two passes. The first pass
 * gives the values that depend only on the area, the previous record's rectangle, the measured
 * text or an earlier record's rectangle. The second pass handles the deferred modes, which need
 * this record's own position or size. ComputeLayout hands each finished rectangle on as the next
 * record's "previous", so a record can only refer to records before it.
 */
#include "shell/layout_table.h"

#include <cmath>

#include "platform/text.h"

namespace v2 {

namespace {

using namespace layout;

std::uint32_t ModeOf(std::uint32_t code) { return code >> 28; }
std::uint32_t SubModeOf(std::uint32_t code) { return (code >> 24) & 0xFu; }
// The low 14 bits minus the bias of 8192: a raw value of 8202 gives an offset of 10, and a raw 0
// gives -8192.
int OffsetOf(std::uint32_t code) { return static_cast<int>(code & 0x3FFFu) - kOffsetBias; }

bool UsesText(std::uint32_t code) {
  const std::uint32_t mode = ModeOf(code);
  // Modes 7 to 12 all add or subtract the text extent; in mode 15 only sub-modes 3 to 6 do.
  if (mode >= kPlusText && mode <= kLessPreviousEndText) return true;
  return mode == kOther && SubModeOf(code) >= kOtherStartText && SubModeOf(code) <= kOtherEndLessText;
}

// The record a mode-15 code names, or -1 when it is not before `current`.
int OtherRecord(std::uint32_t code, int current) {
  // A negative number counts back from `current`: raw 510 gives -2, and with current 5 that names
  // record 3. Raw 515 names record 3 directly. Neither form may reach the current record or a
  // later one.
  int n = static_cast<int>((code >> 14) & 0x3FFu) - kRecordBias;
  if (n < 0) n += current;
  return n >= 0 && n < current ? n : -1;
}

int Base(std::uint32_t code, int extent) {
  const std::uint32_t mode = ModeOf(code);
  // Mode 0 uses all 28 low bits as pixels and has no fraction or offset.
  if (mode == kPixels) return static_cast<int>(code & 0x0FFFFFFFu);
  // In mode 15, bits 14-23 are the record number, so only the offset forms the base.
  if (mode == kOther) return OffsetOf(code);
  const int fraction = static_cast<int>((code >> 14) & 0x3FFFu);
  // Example: extent 600, fraction 8000 and offset 10 give lround(300.0) + 10 = 310. A half pixel
  // rounds away from zero.
  return static_cast<int>(std::lround(static_cast<double>(extent) * fraction / kFractionUnits)) + OffsetOf(code);
}

// One dimension of a rectangle: 0 horizontal (left, width), 1 vertical.
int Start(const LayoutRect& r, int dim) { return dim == 0 ? r.left : r.top; }
int Size(const LayoutRect& r, int dim) { return dim == 0 ? r.Width() : r.Height(); }
int End(const LayoutRect& r, int dim) { return dim == 0 ? r.right : r.bottom; }
int Extent(const TextSize& t, int dim) { return dim == 0 ? t.width : t.height; }

// Centring needs this record's own size, and sub-modes 7 to 11 need its start or size. Both
// therefore wait until Immediate has produced all four values.
bool Deferred(std::uint32_t code) {
  return ModeOf(code) == kCentre || (ModeOf(code) == kOther && SubModeOf(code) >= kSizeToOtherStart);
}

class RecordLayout {
 public:
  // Keeps references to the table, the area and the previous rectangle, and record_ refers to an
  // element of `records`. The vector must not be resized while this object lives.
  RecordLayout(std::vector<LayoutRecord>& records, int index, const LayoutRect& area, const LayoutRect& previous)
      : records_(records),
        index_(index),
        record_(records[static_cast<std::size_t>(index)]),
        area_(area),
        previous_(previous) {}

  // False when a code names a record that is not before this one.
  bool References() const {
    // Must run before Compute, because Immediate and Late index records_ with OtherRecord's result
    // without checking it for -1.
    for (const std::uint32_t code : record_.codes)
      if (ModeOf(code) == kOther && OtherRecord(code, index_) < 0) return false;
    return true;
  }

  void Compute(const TextMeasurer& measure) {
    // A combobox record is measured even when none of its codes uses text.
    bool text = EqualsNoCase(record_.className, "combobox");
    for (const std::uint32_t code : record_.codes) text = text || UsesText(code);
    // Without a measurer, the textSize left by an earlier layout is used. The measurer is never
    // handed an empty text.
    if (text && measure) record_.textSize = measure(record_, record_.text.empty() ? "X" : record_.text);
    // text_ stays zero when nothing needs text, so the text terms in Immediate add nothing.
    text_ = text ? record_.textSize : TextSize{};

    for (int c = 0; c < 4; ++c) value_[c] = Immediate(c);
    // Sizes measured from this record's own position come next, then the
    // positions that need the final size (centring, before another record).
    for (int c = 2; c < 4; ++c)
      if (Deferred(record_.codes[c])) value_[c] = Late(c, value_[c - 2], value_[c]);
    for (int c = 0; c < 2; ++c)
      if (Deferred(record_.codes[c])) value_[c] = Late(c, value_[c], value_[c + 2]);
    // right and bottom are start plus size.
    record_.rect = {value_[0], value_[1], value_[0] + value_[2], value_[1] + value_[3]};
  }

 private:
  int AreaStart(int dim) const { return dim == 0 ? area_.left : area_.top; }

  // The value of code c (0 x, 1 y, 2 w, 3 h) before the late modes.
  int Immediate(int c) const {
    const std::uint32_t code = record_.codes[c];
    const int dim = c & 1;
    const int base = Base(code, Size(area_, dim));
    const int ps = Start(previous_, dim);
    const int pz = Size(previous_, dim);
    const int tx = Extent(text_, dim);
    int v = base;
    switch (ModeOf(code)) {
      case kPreviousStart: v = ps + base; break;
      case kAfterPrevious: v = ps + pz + base; break;
      case kLessPreviousStart: v = base - ps; break;
      case kLessPreviousEnd: v = base - ps - pz; break;
      case kPlusText: v = base + tx; break;
      case kLessText: v = base - tx; break;
      case kPreviousStartText: v = ps + tx + base; break;
      case kAfterPreviousText: v = ps + pz + tx + base; break;
      case kLessPreviousStartText: v = base - ps - tx; break;
      case kLessPreviousEndText: v = base - ps - pz - tx; break;
      case kOther: {
        const LayoutRect& o = records_[static_cast<std::size_t>(OtherRecord(code, index_))].rect;
        switch (SubModeOf(code)) {
          case kOtherStart: v = Start(o, dim) + base; break;
          case kOtherSize: v = Size(o, dim) + base; break;
          case kOtherEnd: v = End(o, dim) + base; break;
          case kOtherStartText: v = Start(o, dim) + tx + base; break;
          case kOtherEndText: v = End(o, dim) + tx + base; break;
          case kOtherStartLessText: v = Start(o, dim) - tx + base; break;
          case kOtherEndLessText: v = End(o, dim) - tx + base; break;
          default: break;  // late
        }
        break;
      }
      default: break;  // 0, 1 and 2 are the base itself
    }
    const std::uint32_t mode = ModeOf(code);
    // Only positions in modes 0, 1, 7 and 8 are relative to the area, so only they get the area's
    // left or top added. Example: area left 20 and Pixels(10) give x = 30. Previous- and
    // other-relative values are already absolute, and sizes never get the offset.
    if (c < 2 && (mode == kPixels || mode == kBase || mode == kPlusText || mode == kLessText)) v += AreaStart(dim);
    return v;
  }

  // Centring and the sub-modes that need this record's position and size.
  int Late(int c, int start, int size) const {
    const std::uint32_t code = record_.codes[c];
    const int dim = c & 1;
    const int base = Base(code, Size(area_, dim));
    // Example: a base of 300 (half of width 600), size 200 and area left 20 give x = 300 - 100 +
    // 20 = 220.
    if (ModeOf(code) == kCentre) return base - size / 2 + AreaStart(dim);
    const LayoutRect& o = records_[static_cast<std::size_t>(OtherRecord(code, index_))].rect;
    switch (SubModeOf(code)) {
      case kSizeToOtherStart: return Start(o, dim) - start + base;
      case kBeforeOtherStart: return Start(o, dim) - size + base;
      case kSizeToOtherEnd: return End(o, dim) - start + base;
      case kBeforeOtherEnd: return End(o, dim) - size + base;
      // Example: area right 620, other's right 500 and offset -10 give a size of 110. Sub-modes 12
      // to 15 also land here.
      default: return End(area_, dim) - End(o, dim) + base;  // kSizeOtherEndToArea
    }
  }

  std::vector<LayoutRecord>& records_;
  int index_;
  LayoutRecord& record_;
  const LayoutRect& area_;
  const LayoutRect& previous_;
  TextSize text_;
  int value_[4] = {};
};

}  // namespace

int ComputeLayout(std::vector<LayoutRecord>& records, const LayoutRect& area, const TextMeasurer& measure) {
  // An empty area returns before any record is touched.
  if (area.Width() <= 0 || area.Height() <= 0) return -1;
  if (records.empty()) return 1;
  // The first record's previous-relative codes measure from an all-zero rectangle.
  LayoutRect previous{};
  for (std::size_t i = 0; i < records.size(); ++i) {
    RecordLayout one(records, static_cast<int>(i), area, previous);
    // A record that fails the reference check keeps its old rectangle, and that old rectangle
    // still becomes the next record's previous.
    if (one.References()) one.Compute(measure);
    previous = records[i].rect;
  }
  return 0;
}

}  // namespace v2
