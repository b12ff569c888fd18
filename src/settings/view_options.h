#pragma once
// The [OPTIONS] group: status bar, auto display of the Copy To/Reference
// tree, beep on prompts, the file view's display mode and sort order.

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/section_owner.h"

namespace v2 {

class ViewOptions : public SectionOwner {
 public:
  enum DisplayMode {
    kCheckBoxes = 1,  // selected files shown with check boxes
    kHilighted = 2,   // selected files highlighted
    kColor = 4,       // colour by file extension
    kBitmaps = 8,     // directory bitmaps
  };
  static constexpr std::size_t kSortOrderCapacity = 24;  // characters

  bool StatusBarShown() const { return statusBar_; }
  void SetStatusBarShown(bool on) { statusBar_ = on; }
  bool AutoDisplayReference() const { return autoDisplay_; }
  void SetAutoDisplayReference(bool on) { autoDisplay_ = on; }
  bool BeepOnInput() const { return beep_; }
  void SetBeepOnInput(bool on) { beep_ = on; }
  int DisplayModeBits() const { return displayMode_; }
  // At least one of check boxes and highlighting always stays set.
  void SetDisplayModeBits(int mode);
  const std::string& SortOrder() const { return sortOrder_; }
  // Longer texts are cut to 24 characters.
  void SetSortOrder(std::string_view order);

  std::string_view HeaderName() const override { return "[OPTIONS]"; }
  // The section and the empty line after it.
  void WriteSection(std::string& out) const override;
  // kRecognised, kExit at EXIT or QUIT (pos past it), else kNothing.
  int ParseCommands(std::string_view line, std::size_t& pos) override;

 private:
  std::size_t ParseDisplayMode(std::string_view line, std::size_t pos);
  std::size_t ParseSortOrder(std::string_view line, std::size_t pos);

  bool statusBar_ = true;
  bool autoDisplay_ = false;
  bool beep_ = false;
  int displayMode_ = kHilighted | kColor | kBitmaps;
  std::string sortOrder_ = "GNE";
};

}  // namespace v2
