#pragma once
// The tracking file records, with timings, every flow command executed and
// every data line handed on from a tagged file. Its state lives across runs
// and belongs to the application object.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "tagged/tagged_file_context.h"

namespace v2 {

class TrackingFile {
 public:
  static constexpr const char* kDefaultPath = "DefaultTrackingFile.txt";

  explicit TrackingFile(const Clock& clock);

  // The file "<programName>TrackingFile.txt" in a program directory (host path).
  static std::string PathIn(std::string_view programDirectory, std::string_view programName = "Vellory2");

  // Host path of the file; relative paths are taken against the current directory.
  void SetPath(std::string hostPath) { path_ = std::move(hostPath); }
  const std::string& Path() const { return path_; }

  // Supplies the date and time text of the spec line (the program's full
  // date/time format). Until set, a built-in form of the default format is used.
  void SetDateText(std::function<std::string()> dateText) { dateText_ = std::move(dateText); }

  bool On() const { return on_; }
  // Tracking on; `fresh` starts the file afresh with the next write.
  void Start(bool fresh);
  void Stop() { on_ = false; }

  // Appends one timed line for the context's last line read. 0 when written
  // or tracking is off; 1 after an error was reported.
  int Write(const TaggedFileContext& context, std::string_view text);

 private:
  std::string DateText() const;

  const Clock& clock_;
  std::function<std::string()> dateText_;
  std::string path_ = kDefaultPath;
  bool on_ = false;
  bool fresh_ = false;
  std::optional<std::int64_t> lastTick_;
  std::string lastSpec_;
};

}  // namespace v2
