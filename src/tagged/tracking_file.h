#pragma once
// The tracking file records, with timings, every flow command executed and
// every data line handed on from a tagged file. Its state lives across runs
// and belongs to the application object.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "services/program_info.h"
#include "services/reporter.h"
#include "settings/date_time_format.h"
#include "tagged/tagged_file_context.h"

namespace v2 {

class TrackingFile {
 public:
  static constexpr const char* kDefaultPath = "DefaultTrackingFile.txt";

  // The spec line is stamped with the date/time text in the program's format.
  TrackingFile(Reporter& reporter, const Clock& clock, DateTimeFormat& dateTime)
      : reporter_(reporter), clock_(clock), dateTime_(dateTime) {}

  // The file "<programName>TrackingFile.txt" in a program directory (host path).
  static std::string PathIn(std::string_view programDirectory, std::string_view programName = kProductName);

  // Host path of the file; relative paths are taken against the current directory.
  void SetPath(std::string hostPath) { path_ = std::move(hostPath); }
  const std::string& Path() const { return path_; }

  bool On() const { return on_; }
  // Tracking on; `fresh` starts the file afresh with the next write.
  void Start(bool fresh);
  void Stop() { on_ = false; }

  // Appends one timed line for the context's last line read. 0 when written
  // or tracking is off; 1 after an error was reported.
  int Write(const TaggedFileContext& context, std::string_view text);

 private:
  Reporter& reporter_;
  const Clock& clock_;
  DateTimeFormat& dateTime_;
  std::string path_ = kDefaultPath;
  bool on_ = false;
  bool fresh_ = false;
  std::optional<std::int64_t> lastTick_;
  std::string lastSpec_;
};

}  // namespace v2
