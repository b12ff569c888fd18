#pragma once
// The user's current choice of what a run does: drives and action states.

#include <array>

namespace v2 {

// The five actions, in the order the settings, control file and run use them.
enum Action { kMake, kClean, kTotal, kCopy, kDelete, kActionCount };

// VERSIONS=: days, ten years at most; written only when not the default.
inline constexpr int kDefaultVersionDays = 30;
inline constexpr int kMaxVersionDays = 3650;

// Action states.
inline constexpr int kNo = 0;
inline constexpr int kYesConfirm = 1;
inline constexpr int kYesNoConfirm = 2;

struct BackupSettings {
  char source = 'C';
  char backup = ' ';  // a space: none chosen; '*': the multiple backup drives
  std::array<int, kActionCount> states{kNo, kYesNoConfirm, kYesNoConfirm, kYesNoConfirm, kYesConfirm};
  // Days the versions of what a run deletes or replaces are kept (VERSIONS=); 0 keeps none.
  int versionDays = kDefaultVersionDays;
  // Set only by ANCD; never saved, never cleared while the program runs.
  bool allowNoConfirmDelete = false;

  int& State(Action action) { return states[action]; }
  int State(Action action) const { return states[action]; }
  void SetStates(int make, int clean, int total, int copy, int del) { states = {make, clean, total, copy, del}; }
  void SetAll(int state) { states.fill(state); }
  // Delete without confirmation only where ANCD allowed it.
  int NoConfirmDelete() const { return allowNoConfirmDelete ? kYesNoConfirm : kYesConfirm; }
};

// The window's presets: Make, Clean, Copy and Delete; Clean, Copy and
// Delete; Copy and Delete. All without confirmation, Delete only where
// allowed.
void ApplyDuplicatePreset(BackupSettings& settings);
void ApplySynchronizePreset(BackupSettings& settings);
void ApplyCopyDeletePreset(BackupSettings& settings);

}  // namespace v2
