#include "cli/cli_backup.h"

#include "cli/console_user_interface.h"
#include "engine/listing_format.h"
#include "platform/text.h"

namespace v2 {

namespace {

// The operation a listing waits to carry out, as the prompt names it.
const char* OperationWord(const EngineOptions& o) {
  if (o.copy) return o.deleteFiles ? "Move" : "Copy";
  if (o.deleteFiles) return "Delete";
  return "Change the attributes of";
}

std::uint32_t OperationFlags(const EngineOptions& o) {
  std::uint32_t flags = 0;
  if (o.copy) flags |= kItemCopy;
  if (o.deleteFiles) flags |= kItemDelete;
  if (o.changeAttributes) flags |= kItemChangeAttributes;
  return flags;
}

bool TakesPart(const EngineItem& item, std::uint32_t operations) {
  return !item.IsHeader() && !item.Has(kItemRemoved) && item.Has(kItemSelected) && (item.flags & operations) != 0;
}

}  // namespace

CliBackup::CliBackup(Parts parts, std::ostream& out, std::ostream& err, std::istream& in, bool interactive,
                     std::function<bool()> takeMessages)
    : out_(out),
      err_(err),
      in_(in),
      interactive_(interactive),
      takeMessages_(std::move(takeMessages)),
      engine_(parts.files, parts.ui, parts.clock),
      listReader_(parts.tagged),
      runEngine_(engine_, "vellory2-cli"),
      run_(parts.backup, parts.files, parts.ui, runEngine_, parts.processor) {
  engine_.SetExcludeListReader(&listReader_);
  // Every engine message is shown as it comes; the run still fails for it.
  engine_.SetMessageSink([this](const std::string& message) {
    err_ << message << '\n';
    run_.controller.NoteMessage();
  });
  run_.controller.SetEvents(this);
}

void CliBackup::Configure(const std::string& executableName, const std::string& sortOrder) {
  engine_.SetProgramName("Vellory2", executableName);
  if (!sortOrder.empty()) engine_.SetSortOrder(sortOrder);
}

bool CliBackup::Run() {
  RunController& controller = run_.controller;
  const InterruptRequest interrupt;  // Ctrl+C cancels the run
  controller.Execute(true);
  takeMessages_();
  while (controller.Running()) {
    if (!controller.Waiting()) {
      controller.DoStep();
    } else if (Confirm()) {
      controller.Continue();
    } else {
      controller.Cancel();
    }
    takeMessages_();
  }
  return controller.Succeeded();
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

void CliBackup::Finished(bool, const std::string& resultLine) {
  out_ << resultLine << '\n';
  for (const std::string& line : ResultLines(run_.totals)) out_ << line << '\n';
  out_.flush();
}

void CliBackup::PrintSelection() const {
  const std::uint32_t operations = OperationFlags(engine_.Options());
  const EngineItemList& items = engine_.Items();
  for (const EngineItem& item : items.Items())
    if (TakesPart(item, operations)) err_ << "  " << items.SourcePath(item) << '\n';
}

std::optional<std::string> CliBackup::ReadAnswer(const char* prompt) {
  err_ << prompt;
  err_.flush();
  std::string answer;
  if (!std::getline(in_, answer)) {
    err_ << '\n';
    return std::nullopt;
  }
  return answer;
}

bool CliBackup::Confirm() {
  if (!interactive_) return false;
  const EngineOptions& options = engine_.Options();
  const std::uint32_t operations = OperationFlags(options);
  std::uint64_t files = 0, directories = 0, bytes = 0;
  for (const EngineItem& item : engine_.Items().Items()) {
    if (!TakesPart(item, operations)) continue;
    if (item.entry.IsDirectory()) {
      ++directories;
    } else {
      ++files;
      bytes += item.entry.size;
    }
  }
  err_ << OperationWord(options) << ' ' << GroupedNumber(files) << (files == 1 ? " file" : " files") << " ("
       << GroupedNumber(bytes) << " bytes)";
  if (directories != 0) err_ << " and " << GroupedNumber(directories) << (directories == 1 ? " directory" : " directories");
  err_ << '\n';
  for (;;) {
    const auto answer = ReadAnswer("Go on? [y]es, [n]o (ends the run) or [l]ist: ");
    if (!answer) return false;
    const std::size_t at = SkipBlanks(*answer, 0);
    const char key = at < answer->size() ? ToLowerAscii((*answer)[at]) : '\0';
    if (key == 'y') return true;
    if (key == 'n') return false;
    if (key == 'l') PrintSelection();
  }
}

}  // namespace v2
