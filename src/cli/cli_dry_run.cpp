/*
 * Formats the core's dry-run events for --dry-run. Each Step prints the step's progress line and a
 * "would ..." line, and Finish prints the verdict and the totals for each action. Step also notes
 * any step that would ask with nobody to answer, and Finish turns that into "would fail" even when
 * the core reports success.
 */
#include "cli/cli_dry_run.h"

#include "engine/listing_format.h"
#include "platform/text.h"

namespace v2 {

namespace {

// A grouped number with the singular or plural noun: 1 gives "1 file", while 0 and 2 take the
// plural.
std::string Count(std::uint64_t n, const char* one, const char* many) {
  return GroupedNumber(n) + ' ' + (n == 1 ? one : many);
}

std::string Files(std::uint64_t files, std::uint64_t bytes) {
  return Count(files, "file", "files") + " (" + Count(bytes, "byte", "bytes") + ")";
}

// "2 files (14 bytes) and 1 directory", or "nothing".
std::string Work(std::uint64_t files, std::uint64_t bytes, std::uint64_t directories) {
  if (files == 0 && directories == 0) return "nothing";
  // The files part is left out only when there are directories but no files; 0 files and 3
  // directories gives just "3 directories".
  std::string text = files != 0 || directories == 0 ? Files(files, bytes) : std::string();
  if (directories != 0) text += (text.empty() ? "" : " and ") + Count(directories, "directory", "directories");
  return text;
}

const char* Verb(int code) {
  switch (code) {
    case kRunMake: return "make";
    case kRunTotal: return "total";
    case kRunCopy: return "copy";
    // Any code other than the three above reads "delete".
    default: return "delete";
  }
}

}  // namespace

void CliDryRun::Step(const DryRunStep& step) {
  // Only code and line are filled in; ProgressLine receives the paths as separate arguments.
  RunNode node;
  node.code = step.code;
  node.line = step.line;
  out_ << ProgressLine(&node, step.source, step.backup, step.controlFilePath) << '\n';
  std::string what;
  // Make names its directories, Total shows only files and bytes, and the other steps use Work, so
  // an empty step reads "nothing".
  if (step.code == kRunMake) {
    for (const std::string& path : step.paths) what += (what.empty() ? "" : ", ") + path;
  } else if (step.code == kRunTotal) {
    what = Files(step.files, step.bytes);
  } else {
    what = Work(step.files, step.bytes, step.directories);
  }
  out_ << "  would " << Verb(step.code) << ' ' << what;
  if (step.versions > 0) out_ << ", would keep " << Count(step.versions, "version", "versions");
  if (step.asks) {
    out_ << ", after asking";
    if (!interactive_) {
      out_ << " (without a terminal nobody answers: the run is cancelled here)";
      // Remembered so that Finish reports failure.
      unanswered_ = true;
    }
  }
  if (step.massDelete)
    out_ << ", but the run stops here: more than half of the backup copies there ("
         << (interactive_ ? "it asks first, default No" : "without a terminal nobody answers")
         << "; --allow-mass-delete lets it through)";
  out_ << '\n';
  // Make and Total list no paths, even with --list; Make's paths are already on its line.
  if (listPaths_ && step.code != kRunMake && step.code != kRunTotal)
    for (const std::string& path : step.paths) out_ << "    " << path << '\n';
  out_.flush();
}

void CliDryRun::Finish(const DryRun& run, bool success) {
  const bool succeeds = success && !unanswered_;
  out_ << "Dry run: " << run.Description() << (succeeds ? " would succeed" : " would fail")
       << "; nothing was changed\n";
  const RunTotals& t = run.Totals();
  std::string parts;
  const auto part = [&parts](const std::string& text) { parts += (parts.empty() ? "" : ", ") + text; };
  if (run.Active(kMake)) part("make " + Work(0, 0, t.directoriesMade));
  if (run.Active(kClean)) part("clean " + Work(t.filesCleaned, run.BytesCleaned(), 0));
  if (run.Active(kTotal)) part("total " + Count(static_cast<std::uint64_t>(t.totalBytes), "byte", "bytes"));
  if (run.Active(kCopy)) part("copy " + Work(t.filesCopied, run.BytesCopied(), t.directoriesCopied));
  if (run.Active(kDelete)) part("delete " + Work(t.filesDeleted, run.BytesDeleted(), t.directoriesDeleted));
  // Depends on the core's success, not on the verdict above, so a run that fails only through an
  // unanswered step still gets its totals line.
  if (success && !parts.empty()) out_ << "It would " << parts << '\n';
  out_.flush();
}

}  // namespace v2
