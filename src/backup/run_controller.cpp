#include "backup/run_controller.h"

#include "platform/text.h"
#include "services/reporter.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {

// The engine appends these: confirmation switched off or on for the line.
constexpr std::string_view kNoConfirm = " /-k/w";
constexpr std::string_view kConfirm = " /k/w";

std::uint32_t Clamp32(std::uint64_t value) { return value > UINT32_MAX ? UINT32_MAX : std::uint32_t(value); }

void Add(std::uint32_t& total, std::uint64_t value) { total = Clamp32(std::uint64_t{total} + value); }

}  // namespace

std::string_view RunController::ConfirmSwitch(int state) { return state == kYesNoConfirm ? kNoConfirm : kConfirm; }

bool RunController::CommandLineFits(Reporter& reporter, const std::string& commandLine) {
  if (CharCount(commandLine) < kCommandCapacity) return true;
  reporter.Message("String Length Exceeded: %d Max", static_cast<int>(kCommandCapacity));
  return false;
}

bool RunController::DeleteStaysOnBackup(Reporter& reporter, const RunEngine& engine, char backup,
                                        const std::string& commandLine) {
  if (engine.ActsOnlyOnDrive(backup)) return true;
  reporter.Message("Delete Refused: it would remove files outside Backup Drive %c: %s", backup, commandLine.c_str());
  return false;
}

bool RunController::DeletePermitted(Reporter& reporter, UserInterface& ui, MassDeleteGuard& guard,
                                    const RunEngine& engine, const RunNode& node) {
  // A confirmed step shows the user the list: that is the check.
  if (node.code != kRunDelete || engine.ConfirmOn() || !engine.HasWork()) return true;
  const RunEngineCounts counts = engine.Counts();
  return guard.Permits(reporter, ui, counts.filesListed, counts.filesCompared, ListedPath(node.text));
}

int RunController::StateSlot(int code) {
  switch (code) {
    case kRunClean: return 0;
    case kRunTotal: return 1;
    case kRunCopy: return 2;
    case kRunDelete: return 3;
    default: return -1;
  }
}

int RunController::CurrentVersionDays() const {
  const RunNode* node = Current();
  if (node == nullptr || versions_ == nullptr || !versions_->Active()) return 0;
  return node->code == kRunCopy || node->code == kRunDelete ? settings_.versionDays : 0;
}

int RunController::CurrentRunState() const {
  const RunNode* node = Current();
  const int slot = node != nullptr ? StateSlot(node->code) : -1;
  return slot < 0 ? -1 : runStates_[static_cast<std::size_t>(slot)];
}

std::string RunController::ResultText(bool success) const {
  return builder_.Description(source_, backup_) + (success ? " was Sucessful!" : " Failed!");
}

bool RunController::Execute(bool prepared) {
  if (Running() || inStep_) return false;
  step_ = Step::Next;  // under way from here on
  if (versions_ != nullptr) versions_->Begin(settings_.versionDays);
  succeeded_ = false;
  source_ = ToUpperAscii(settings_.source);
  backup_ = ToUpperAscii(settings_.backup);
  cancelRequest_ = false;
  messageReported_ = false;
  massDelete_.NewRun();
  commandLine_.clear();
  if (!prepared) {
    list_.clear();
    if (builder_.BuildRunList() < 0) return Fail(), true;
  }
  // Abort in a failure box while directories were made stops the run.
  if (builder_.AbortRequested()) cancelRequest_ = true;
  if (cancelRequest_) return Fail(), true;
  current_ = 0;
  ProcessNode();
  NotePending();
  return true;
}

void RunController::Refuse() {
  if (Running()) return;
  source_ = ToUpperAscii(settings_.source);
  backup_ = ToUpperAscii(settings_.backup);
  Fail();
}

void RunController::ProcessNode() {
  for (; current_ < list_.size(); ++current_) {
    const RunNode& node = list_[current_];
    if (node.code != kRunHeader) {
      const int slot = StateSlot(node.code);
      commandLine_ =
          node.text + std::string(ConfirmSwitch(slot >= 0 ? runStates_[static_cast<std::size_t>(slot)] : kNo));
      deletePermission_ = node.code != kRunDelete || settings_.allowNoConfirmDelete;
      step_ = Step::List;
      return;
    }
    engine_.ClearLists();
    runStates_ = {settings_.State(kClean), settings_.State(kTotal), settings_.State(kCopy), settings_.State(kDelete)};
    source_ = node.text.size() > 0 ? node.text[0] : ' ';
    backup_ = node.text.size() > 1 ? node.text[1] : ' ';
    controlFilePath_ = node.controlFilePath;
    resultLine_ = ResultText(true);
  }
  // Every node ran; a message reported on the way still fails the run.
  NotePending();
  if (messageReported_) return Fail();
  Finish(true);
}

void RunController::NotePending() {
  if (reporter_.Pending()) messageReported_ = true;
}

void RunController::DoStep() {
  if (inStep_) return;  // a pump inside the step asked again
  inStep_ = true;
  RunStep();
  inStep_ = false;
  NotePending();
  // A Cancel that arrived inside the step and that the step did not see.
  if (cancelRequest_ && Running()) CancelRun();
}

void RunController::RunStep() {
  switch (step_) {
    case Step::List: {
      const RunNode& node = list_[current_];
      if (cancelRequest_ || ui_.PollCancel()) return CancelRun();
      if (!CommandLineFits(reporter_, commandLine_)) return Fail();
      events_->NodeStarted(node, ProgressLine(&node, source_, backup_, controlFilePath_));
      if (!engine_.Parse(commandLine_)) return Fail();
      if (engine_.List() == RunEngine::kCancelled) return CancelRun();
      if (node.code == kRunTotal) totals_.totalBytes += static_cast<double>(engine_.Counts().bytesListed);
      if (node.code == kRunCopy) {
        const RunEngineCounts counts = engine_.Counts();
        Add(totals_.newerInBackup, counts.newerInBackup);
        Add(totals_.excludedInBackup, counts.excludedInBackup);
      }
      events_->Listed(engine_);
      if (node.code == kRunDelete && !DeleteStaysOnBackup(reporter_, engine_, backup_, commandLine_)) return Fail();
      if (!DeletePermitted(reporter_, ui_, massDelete_, engine_, node)) return Fail();
      if (engine_.ConfirmOn() && engine_.HasWork()) {
        step_ = Step::WaitingForConfirmation;
        events_->WaitingForConfirmation(node, engine_);
        return;
      }
      step_ = Step::Decide;
      return;
    }
    case Step::Decide: step_ = engine_.HasWork() ? Step::Act : Step::Next; return;
    case Step::Act: {
      const int code = list_[current_].code;
      const bool keeping = versions_ != nullptr && versions_->Active() && (code == kRunCopy || code == kRunDelete);
      if (keeping) {
        versions_->SetBackupDrive(backup_);
        engine_.SetVersionKeeper(versions_);
      }
      const int result = engine_.Act();
      if (keeping) {
        engine_.SetVersionKeeper(nullptr);
        versions_->WriteRecords();
      }
      const RunEngineCounts counts = engine_.Counts();
      switch (code) {
        case kRunClean: Add(totals_.filesCleaned, counts.filesDeleted); break;
        case kRunCopy:
          Add(totals_.directoriesCopied, counts.directoriesCreated);
          Add(totals_.filesCopied, counts.filesCopied);
          break;
        case kRunDelete:
          Add(totals_.directoriesDeleted, counts.directoriesRemoved);
          Add(totals_.filesDeleted, counts.filesDeleted);
          break;
        default: break;
      }
      // What the step wrote is on the backup's disk before the run goes on,
      // cancelled or not: a success line must survive a power cut.
      if (guard_ != nullptr && (code == kRunCopy || code == kRunDelete)) guard_->Sync(backup_);
      events_->Acted(engine_);
      if (result == RunEngine::kCancelled) return CancelRun();
      // A failure box answered with Ignore left something undone: the run
      // goes on, but it has not done what it was asked.
      if (result & (RunEngine::kCopyFailed | RunEngine::kDeleteFailed)) messageReported_ = true;
      step_ = Step::Next;
      return;
    }
    case Step::Next:
      if (current_ < list_.size()) events_->StepDone(list_[current_], engine_);
      return Advance();
    case Step::Idle:
    case Step::WaitingForConfirmation: return;
  }
}

void RunController::Advance() {
  ++current_;
  ProcessNode();
}

void RunController::Continue() {
  if (inStep_ || step_ != Step::WaitingForConfirmation) return;
  step_ = Step::Decide;
  DoStep();
}

void RunController::ToggleConfirm() {
  const RunNode* node = Current();
  if (!Running() || node == nullptr) return;
  const int slot = StateSlot(node->code);
  if (slot < 0) return;
  int& state = runStates_[static_cast<std::size_t>(slot)];
  if (state == kYesNoConfirm) {
    state = kYesConfirm;
    engine_.SetConfirm(true);
    if (inStep_) return;  // the running step reads the switch itself
    // A listed step that has not acted yet now waits for the user.
    if ((step_ == Step::Decide || step_ == Step::Act) && engine_.HasWork()) {
      step_ = Step::WaitingForConfirmation;
      events_->WaitingForConfirmation(*node, engine_);
    }
  } else if (state == kYesConfirm) {
    if (node->code == kRunDelete && !deletePermission_) return;
    state = kYesNoConfirm;
    engine_.SetConfirm(false);
    Continue();  // nothing while a step runs: it reads the switch itself
  }
}

void RunController::Cancel() {
  if (!Running()) return;
  // Inside a step only the request is set: the step sees it at its next
  // poll, and the run ends once, when the step is out.
  if (inStep_) {
    cancelRequest_ = true;
    return;
  }
  CancelRun();
}

void RunController::CancelRun() {
  if (!Running()) return;
  reporter_.Report(Reporter::kQuillon, "CANCELLED: %s", commandLine_.c_str());
  cancelRequest_ = true;
  Fail();
}

void RunController::Fail() { Finish(false); }

void RunController::Finish(bool success) {
  step_ = Step::Idle;
  // Pruned while the backup drives are still locked.
  if (versions_ != nullptr) versions_->End(success);
  if (guard_ != nullptr) guard_->Unlock();
  succeeded_ = success;
  lastRunFailed_ = !success;
  resultLine_ = ResultText(success);
  events_->Finished(success, resultLine_);
}

}  // namespace v2
