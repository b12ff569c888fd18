#pragma once
// The engine return code: bit flags gathered over a run, or one of two
// values that replace them. It is quillon2's exit status and what a backup
// run adds up, so the values never change.

namespace v2 {

enum EngineReturnBit : int {
  kEngineNothingFound = 1,  // nothing listed
  kEngineDriveNotReady = 2,
  kEngineDeleteFailed = 4,       // a file delete or directory remove
  kEngineCopyFailed = 8,         // a file copy or directory create
  kEngineCommandLineError = 16,  // an option token or the preset variable
  kEngineInvalidPath = 32,       // a path, directory or file
  kEngineInvalidDrive = 64,
};

inline constexpr int kEngineCancelled = -1;
inline constexpr int kEngineVersion = 426;  // 128 + version 2.98

}  // namespace v2
