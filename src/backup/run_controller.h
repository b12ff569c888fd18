#pragma once
// Walks a run list node by node: header nodes set the drive pair and the
// confirmation states, engine nodes are listed, wait for the user when
// confirmation is on, are acted upon and add their counts. The window posts
// each step through its event loop; the CLI calls them in a loop. Either
// way the run is split into explicit steps and waiting states.

#include <array>
#include <cstddef>
#include <string>

#include "backup/backup_settings.h"
#include "backup/mass_delete_guard.h"
#include "backup/run_builder.h"
#include "backup/run_engine.h"
#include "backup/run_guard.h"
#include "backup/run_list.h"
#include "backup/run_versions.h"
#include "services/user_interface.h"

namespace v2 {

// What the run shows as it goes; every hook is optional.
class RunEvents {
 public:
  virtual ~RunEvents() = default;
  // An engine node is about to be listed.
  virtual void NodeStarted(const RunNode& /*node*/, const std::string& /*progressLine*/) {}
  virtual void Listed(const RunEngine& /*engine*/) {}
  // The run waits for Continue, Add/Remove Confirm or Cancel.
  virtual void WaitingForConfirmation(const RunNode& /*node*/, const RunEngine& /*engine*/) {}
  virtual void Acted(const RunEngine& /*engine*/) {}
  // An engine node is done with (acted on, or with nothing to act on).
  virtual void StepDone(const RunNode& /*node*/, const RunEngine& /*engine*/) {}
  virtual void Finished(bool /*success*/, const std::string& /*resultLine*/) {}
};

class RunController {
 public:
  // The step the run does next; Idle before the first run and after one.
  enum class Step { Idle, List, Decide, Act, Next, WaitingForConfirmation };

  RunController(Reporter& reporter, BackupSettings& settings, RunBuilder& builder, RunList& list, RunTotals& totals,
                RunEngine& engine, UserInterface& ui)
      : reporter_(reporter),
        settings_(settings),
        builder_(builder),
        list_(list),
        totals_(totals),
        engine_(engine),
        ui_(ui) {}

  // The engine's confirmation switch for an action state: " /-k/w" for
  // Yes, No Confirm, " /k/w" otherwise.
  static std::string_view ConfirmSwitch(int state);
  // Reports, and gives false for, a command line too long to run.
  static bool CommandLineFits(Reporter& reporter, const std::string& commandLine);
  // Options on a control line can turn a Delete step's comparison off, so
  // that it would list the source for deletion: reports, and gives false
  // for, a listed Delete step that would act outside its backup drive.
  static bool DeleteStaysOnBackup(Reporter& reporter, const RunEngine& engine, char backup,
                                  const std::string& commandLine);

  // Whether a listed Delete step may act: one without confirmation that
  // would delete most of its directory's backup copies asks the user
  // (reports and gives false on No), unless the guard lets it through.
  static bool DeletePermitted(Reporter& reporter, UserInterface& ui, MassDeleteGuard& guard, const RunEngine& engine,
                              const RunNode& node);

  void SetEvents(RunEvents* events) { events_ = events != nullptr ? events : &noEvents_; }
  // With a guard every Copy and Delete step that acted syncs its backup
  // drive, and the locks the build took are let go when the run ends.
  void SetGuard(RunGuard* guard) { guard_ = guard; }
  // With versions every Copy and Delete step keeps what it replaces or deletes.
  void SetVersions(RunVersions* versions) { versions_ = versions; }

  // Starts a run. Unless `prepared` (a command built the list already) the
  // list is emptied and built afresh. False when a run is under way.
  bool Execute(bool prepared);
  // Carries out the pending step (list, decide, act or next).
  void DoStep();
  // Continue after a confirmation: act on the selection, or go on.
  void Continue();
  // Add Confirm / Remove Confirm for the current node's action.
  void ToggleConfirm();
  // Ends the run as failed ("CANCELLED: %s"). Called while a step runs (from
  // a pump inside it) it only requests the cancel; the step sees the request
  // through the run's port and the run ends once, when the step is out.
  // Execute, Continue and DoStep are ignored while a step runs.
  void Cancel();
  // A run that was asked for cannot start (its command text failed): the
  // failure result line, as when the build fails.
  void Refuse();
  // A message was reported during the run and already taken (shown and
  // discarded) by the caller: the run counts as failed when it ends. Messages
  // still pending between steps are noticed without this.
  void NoteMessage() { messageReported_ = true; }

  Step Pending() const { return step_; }
  bool Running() const { return step_ != Step::Idle; }
  bool Waiting() const { return step_ == Step::WaitingForConfirmation; }
  // The node being worked on, or null.
  const RunNode* Current() const { return current_ < list_.size() ? &list_[current_] : nullptr; }
  // Whether Remove Confirm may switch confirmation off for the current node.
  bool DeletePermission() const { return deletePermission_; }
  // The run state (0-2) of the current node's action; -1 for other nodes.
  int CurrentRunState() const;
  // Days the backup copies the current Copy or Delete step replaces or
  // deletes are kept as versions; 0 when none are kept.
  int CurrentVersionDays() const;

  const std::string& ResultLine() const { return resultLine_; }
  void ClearResultLine() { resultLine_.clear(); }
  // Set by the last run that ended; false before any.
  bool Succeeded() const { return succeeded_; }
  // Whether the last run that ended failed or was cancelled (false before
  // any): the exit status then says so, whatever it counted.
  bool LastRunFailed() const { return lastRunFailed_; }
  bool CancelRequested() const { return cancelRequest_; }
  void RequestCancel() { cancelRequest_ = true; }
  // The cancel request itself, for the run's port (RunPort).
  const bool* CancelRequestFlag() const { return &cancelRequest_; }
  char SourceLetter() const { return source_; }
  char BackupLetter() const { return backup_; }
  const std::string& ControlFilePath() const { return controlFilePath_; }
  const RunTotals& Totals() const { return totals_; }
  // --allow-mass-delete: a switch for the run, never saved.
  MassDeleteGuard& MassDelete() { return massDelete_; }

 private:
  // The run state slot of an action code, or -1.
  static int StateSlot(int code);
  void ProcessNode();
  void RunStep();
  void Advance();
  void Fail();
  void CancelRun();
  void Finish(bool success);
  // Notes a pending message before the caller may take it.
  void NotePending();
  // "Execute: %s for Source %c[ -> Backup %c]" and the outcome.
  std::string ResultText(bool success) const;

  Reporter& reporter_;
  BackupSettings& settings_;
  RunBuilder& builder_;
  RunList& list_;
  RunTotals& totals_;
  RunEngine& engine_;
  UserInterface& ui_;
  RunEvents noEvents_;
  RunEvents* events_ = &noEvents_;
  RunGuard* guard_ = nullptr;
  RunVersions* versions_ = nullptr;
  MassDeleteGuard massDelete_;

  Step step_ = Step::Idle;
  std::size_t current_ = 0;
  std::string commandLine_;         // the current node's line with its confirmation switch
  std::array<int, 4> runStates_{};  // Clean, Total, Copy, Delete
  bool deletePermission_ = true;
  bool cancelRequest_ = false;
  bool inStep_ = false;
  bool messageReported_ = false;
  bool succeeded_ = false;
  bool lastRunFailed_ = false;
  char source_ = 'C';
  char backup_ = ' ';
  std::string controlFilePath_;
  std::string resultLine_;
};

}  // namespace v2
