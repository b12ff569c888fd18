/*
 * Appends timed trace records to the text file at path_. Start(true) makes the next Write begin
 * the file with a header line. A spec line stamped with the date and time is added whenever the
 * tagged file name changes, compared without case. Each record gives the time since the previous
 * record and the context's last line read. Turning tracking off clears the previous tick, so the
 * first record after it resumes shows t=0.000s.
 */
#include "tagged/tracking_file.h"

#include "platform/text.h"
#include "platform/text_file.h"
#include "services/refused_file.h"
#include "services/reporter.h"

namespace v2 {

std::string TrackingFile::PathIn(std::string_view programDirectory, std::string_view programName) {
  std::string path(programDirectory);
  // The slash is added only to a non-empty directory that does not already end in one: "/opt/app"
  // and "Name" give "/opt/app/NameTrackingFile.txt".
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(programName);
  path.append("TrackingFile.txt");
  return path;
}

void TrackingFile::Start(bool fresh) {
  on_ = true;
  fresh_ = fresh;
}

int TrackingFile::Write(const TaggedFileContext& context, std::string_view text) {
  if (!on_) {
    lastTick_.reset();
    return 0;
  }
  AppendFile file;
  // It records the command lines run, which may set secret settings.
  if (const int error = file.Open(path_, fresh_, 0600); error != 0) {
    if (!ReportRefusedFile(reporter_, Reporter::kTaggedFile, error, path_))
      reporter_.Report(Reporter::kTaggedFile, "Unable to open File Tracking file: \"%s\"", path_.c_str());
    return 1;
  }
  std::string out;
  if (fresh_) {
    fresh_ = false;
    lastTick_.reset();
    lastSpec_.clear();
    out += "//File_Tracking_file\r\n";
  }
  if (!EqualsNoCase(context.fileName, lastSpec_)) {
    dateTime_.TakeTime(clock_);
    dateTime_.DateTimeText();
    out += Format("//%s Tagged File Spec: \"%s\": Lines %ld to %ld\r\n", dateTime_.Text().c_str(),
                  context.fileName.c_str(), context.startLine, context.endLine);
    lastSpec_ = context.fileName;
  }
  // Elapsed time is measured from the previous record: ticks 1000 then 3250 give 2250, printed as
  // "t=2.250s".
  const std::int64_t tick = clock_.TickMs();
  const long long elapsed = lastTick_ ? tick - *lastTick_ : 0;
  lastTick_ = tick;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  out += Format("t=%lld.%03llds Line %ld: %.*s\r\n", elapsed / 1000, elapsed % 1000, context.lastLineRead,
                static_cast<int>(text.size()), text.data());

  const int written = file.Write(out);
  // Close is called even after a failed write, and either failure produces a single report.
  if (file.Close() != 0 || written != 0) {
    reporter_.Report(Reporter::kTaggedFile, "Tracking File Write Failure: %s", path_.c_str());
    return 1;
  }
  return 0;
}

}  // namespace v2
