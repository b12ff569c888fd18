/*
 * Drives a backup run from the terminal. The constructor registers this object to receive the
 * session's run events. Run then starts the list that EXECUTE built and loops until the run stops:
 * it steps the run, or, when a step waits, asks on the terminal and then continues or cancels.
 * Between calls it takes the pending message through the callback, so messages appear in order
 * with the run's output. The event handlers print progress, counts, left-alone copies, warnings
 * and results to stdout; prompts and the [l]ist selection go to stderr.
 */
#include "cli/cli_backup.h"

#include <algorithm>

#include "cli/console_user_interface.h"
#include "engine/action_selection.h"
#include "engine/listing_format.h"
#include "platform/text.h"

namespace v2 {

CliBackup::CliBackup(Vellory2Session& session, std::ostream& out, std::ostream& err, std::istream& in, bool interactive,
                     std::function<bool()> takeMessages)
    : session_(session),
      out_(out),
      err_(err),
      in_(in),
      interactive_(interactive),
      takeMessages_(std::move(takeMessages)) {
  // Registered at construction, before any Run, so the events of the first Execute already reach
  // this object.
  session_.SetRunEvents(this);
}

bool CliBackup::Run() {
  const RunController& run = session_.RunState();
  session_.Execute(true);
  // Starting the run may already raise a message; it is shown before the first step.
  takeMessages_();
  // Each pass does exactly one thing: steps the run, or settles a waiting confirmation. A "no", or
  // no terminal, cancels instead of going on, and the loop ends once the run stops running.
  while (run.Running()) {
    if (!run.Waiting()) {
      session_.StepRun();
    } else if (Confirm()) {
      session_.ContinueRun();
    } else {
      session_.CancelRun();
    }
    takeMessages_();
  }
  return run.Succeeded();
}

void CliBackup::NodeStarted(const RunNode&, const std::string& progressLine) {
  out_ << progressLine << '\n';
  out_.flush();
}

void CliBackup::Listed(const RunEngine& engine) {
  if (!engine.CountsLine().empty()) out_ << engine.CountsLine() << '\n';
  out_.flush();
}

void CliBackup::Acted(const RunEngine& engine) { Listed(engine); }

void CliBackup::StepDone(const RunNode& node, const RunEngine& engine) {
  // Only Copy steps that have a directory engine report left-alone copies; every other step goes
  // straight to the warnings.
  if (const DirectoryEngine* quillon = engine.Quillon(); node.code == kRunCopy && quillon != nullptr) {
    const CopyToNotes& notes = quillon->Notes();
    PrintLeftAlone("Not copied, backup copy newer: ", notes.newerCopies,
                   " (CARG= with /mo/md added copies them too; --list names them)");
    PrintLeftAlone("Kept out by an exclude, still in backup: ", notes.excludedCopies, " (--list names them)");
  }
  // What the step's copies could not keep on their target, one line a kind.
  for (const std::string& warning : session_.Errors().TakeWarnings()) out_ << warning << '\n';
  out_.flush();
}

void CliBackup::PrintLeftAlone(const char* what, const std::vector<std::string>& paths, const char* hint) {
  // When nothing was left alone, no line is printed at all.
  if (paths.empty()) return;
  // A trailing backslash marks a directory; for example {"A\", "B\", "x.txt"} gives "2 <DIR> + 1
  // File".
  const auto directories =
      std::uint64_t(std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return p.ends_with('\\'); }));
  const std::uint64_t files = paths.size() - directories;
  std::string counts;
  if (directories != 0) counts = GroupedNumber(directories) + " <DIR>";
  // Directories come first and are joined to files by " + "; the singular "File" is used only for
  // exactly one file.
  if (files != 0) counts += (counts.empty() ? "" : " + ") + GroupedNumber(files) + (files == 1 ? " File" : " Files");
  out_ << what << counts << hint << '\n';
  if (listNames_)
    for (const std::string& path : paths) out_ << "  " << path << '\n';
}

void CliBackup::Finished(bool, const std::string& resultLine) {
  out_ << resultLine << '\n';
  // After the result line come the lines built from the session's totals.
  for (const std::string& line : ResultLines(session_.Totals())) out_ << line << '\n';
  out_.flush();
}

void CliBackup::PrintSelection(FileAction action) const {
  const EngineItemList& items = session_.Listing().Items();
  // TouchedBy picks the items the pending action would handle. They go to stderr with the prompt,
  // not to stdout with the run output.
  for (const EngineItem& item : items.Items())
    if (TouchedBy(item, action)) err_ << "  " << items.SourcePath(item) << '\n';
}

std::optional<std::string> CliBackup::ReadAnswer(const char* prompt) {
  err_ << prompt;
  err_.flush();
  std::string answer;
  // End of input or a failed read closes the prompt line and returns nothing, which Confirm treats
  // as no.
  if (!std::getline(in_, answer)) {
    err_ << '\n';
    return std::nullopt;
  }
  return answer;
}

bool CliBackup::Confirm() {
  // Without a terminal nobody can answer, so the step is refused and Run cancels the run.
  if (!interactive_) return false;
  const StepListing& listing = session_.Listing();
  const FileAction action = listing.Pending();
  const ActionSelection selection = SelectionFor(listing.Items(), action);
  err_ << ActionVerb(action) << ' ' << GroupedNumber(selection.files) << (selection.files == 1 ? " file" : " files")
       << " (" << GroupedNumber(selection.bytes) << " bytes)";
  if (selection.directories != 0)
    err_ << " and " << GroupedNumber(selection.directories)
         << (selection.directories == 1 ? " directory" : " directories");
  err_ << '\n';
  for (;;) {
    const auto answer = ReadAnswer("Go on? [y]es, [n]o (ends the run) or [l]ist: ");
    if (!answer) return false;
    // Only the first non-blank character counts, in any case: " Yes" goes on, "l" lists and asks
    // again, and anything else, including an empty line, just asks again.
    const std::size_t at = SkipBlanks(*answer, 0);
    const char key = at < answer->size() ? ToLowerAscii((*answer)[at]) : '\0';
    if (key == 'y') return true;
    if (key == 'n') return false;
    if (key == 'l') PrintSelection(action);
  }
}

}  // namespace v2
