#pragma once
// Each settings section has one owner: it writes its section, follows the
// bracketed headers while the file is read, and parses its own commands.
// Owners register in fixed slots; the settings reader and the command
// processor each walk the slots in their own fixed order, so a section that
// arrives later slots in without touching either of them.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace v2 {

enum class SectionSlot { Options, Vellory2, DisplayPositions, DateTime, Internet, LogErrors, Help, Count };

class SectionOwner {
 public:
  // What ParseCommands and HandleSection return. The settings reader ORs
  // the results of every owner on a line, so one failure keeps it negative.
  static constexpr int kNothing = 0;
  static constexpr int kExit = 1;  // [OPTIONS] only: EXIT or QUIT, pos past it
  static constexpr int kRecognised = 3;
  static constexpr int kFailedAfterSome = -1;  // reported; commands before it took effect
  static constexpr int kFailed = -2;           // reported

  virtual ~SectionOwner() = default;

  // The bracketed header, e.g. "[OPTIONS]".
  virtual std::string_view HeaderName() const = 0;
  // Appends the whole section, header first, lines ended by "\n".
  virtual void WriteSection(std::string& out) const = 0;
  // Group parser: recognises as many of its commands as stand at pos, one
  // after another, skipping blanks between them, and leaves pos on the first
  // character not consumed. kNothing, kRecognised, or negative: an error was
  // reported.
  virtual int ParseCommands(std::string_view line, std::size_t& pos) = 0;

  // Section handler: a "[" at pos (after blanks) switches the section on or
  // off by its header name, moving past a matching header and its blanks;
  // otherwise, while the section is on, the text goes to ParseCommands.
  virtual int HandleSection(std::string_view line, std::size_t& pos);

  bool Active() const { return active_; }
  void Deactivate() { active_ = false; }

 private:
  bool active_ = false;
};

class SectionRegistry {
 public:
  void Register(SectionSlot slot, SectionOwner* owner) { owners_[static_cast<std::size_t>(slot)] = owner; }
  SectionOwner* Owner(SectionSlot slot) const { return owners_[static_cast<std::size_t>(slot)]; }

 private:
  std::array<SectionOwner*, static_cast<std::size_t>(SectionSlot::Count)> owners_{};
};

}  // namespace v2
