/*
 * Tests RunController as it drives a scripted engine through the nodes built from a control file.
 * Execute builds and starts a run, DoStep advances it one step at a time, and a node that asks for
 * confirmation makes it wait. While it waits, Continue, Cancel or ToggleConfirm decide what
 * happens next. Each step's engine counts are added into the fixture's totals, and the outcome and
 * result line are read back at the end. GuardedRunTest adds a RunGuard that locks each backup
 * drive through lock files and records a volume sync after each step that wrote.
 */
#include "backup/run_controller.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "backup/backup_run.h"
#include "platform/file_lock.h"
#include "run_fixture.h"

namespace v2 {
namespace {

// Lists and acts by script: every line it is given is kept, a Total lists
// 1000 bytes and has nothing to act on, Copy and Delete act on two files in
// one directory, Clean on three files.
class ScriptedEngine : public RunEngine {
 public:
  // Counted so a test can check how many times the controller resets the engine's lists.
  void ClearLists() override { ++clears; }
  // Keeps every line and takes confirmation from its suffix: " /k/w" turns it on, " /-k/w" leaves
  // it off. Always returns true, so parsing never fails here.
  bool Parse(std::string_view line) override {
    lines.emplace_back(line);
    confirm_ = line.ends_with(" /k/w");
    return true;
  }
  // Counts are reset on each call so a previous step's numbers never carry over. The step is
  // judged by the last parsed line: a line containing "/ts" is a Total, which lists 1000 bytes and
  // has no work.
  int List() override {
    events.push_back("list");
    counts_ = {};
    const std::string& line = lines.back();
    total_ = line.find("/ts") != std::string::npos;
    if (total_) counts_.bytesListed = 1000;
    // Only a Copy step's are added up.
    counts_.newerInBackup = 4;
    counts_.excludedInBackup = 1;
    // "/rs/nm" marks a Delete line; its listed and compared counts feed the mass-delete guard.
    if (line.find("/rs/nm") != std::string::npos) {
      counts_.filesListed = deleteListed;
      counts_.filesCompared = deleteCompared;
    }
    // A result of -1 is taken by the controller as a cancelled listing (see "listing cancelled").
    return listResult;
  }
  bool ConfirmOn() const override { return confirm_; }
  void SetConfirm(bool on) override { confirm_ = on; }
  // Returning false for a Total or when work is cleared makes the controller skip Act, which is
  // why a Total leaves only "list" in events.
  bool HasWork() const override { return !total_ && work; }
  // "/cp" is tested first: a Copy line also contains "/rs", but not "/rs/nm". Counts set here add
  // to those left by List rather than replacing them.
  int Act() override {
    events.push_back("act");
    const std::string& line = lines.back();
    if (line.find("/cp") != std::string::npos) {
      counts_.directoriesCreated = 1;
      counts_.filesCopied = 2;
    } else if (line.find("/rs/nm") != std::string::npos) {
      counts_.directoriesRemoved = 1;
      counts_.filesDeleted = 2;
    } else {
      counts_.filesDeleted = 3;
    }
    return actResult;
  }
  RunEngineCounts Counts() const override { return counts_; }
  std::string CountsLine() const override { return "counts"; }

  // Every line given to Parse, in order; compared whole against the expected command lines.
  std::vector<std::string> lines;
  // The order of List and Act calls across the whole run.
  std::vector<std::string> events;
  int clears = 0;
  int listResult = 0;
  int actResult = 0;
  // What a Delete step lists of how many backup copies.
  std::uint64_t deleteListed = 2;
  std::uint64_t deleteCompared = 10;
  bool work = true;

 private:
  RunEngineCounts counts_;
  bool confirm_ = false;
  bool total_ = false;
};

// Makes C:\Data, E:\Data and C:\src, then uses a control file with a Clean section for *.obj files
// and one section that does Total, Copy and Delete on ?:\Data.
class RunControllerTest : public test::RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    MakeDirs({"C:\\Data", "E:\\Data", "C:\\src"});
    UseControlFile("[Clean]\n?:\\src\\*.obj\n[Total Copy Delete]\n?:\\Data\n");
  }
  // Steps until the run ends or waits.
  void RunUntilWaiting() {
    while (controller_.Running() && !controller_.Waiting()) controller_.DoStep();
  }

  ScriptedEngine engine_;
  // Declared after engine_, so engine_ is constructed before the controller that is handed it.
  RunController controller_{reporter, backup_.settings, builder_, list_, totals_, engine_, ui_};
};

TEST_F(RunControllerTest, RunsEveryNodeAndAddsItsCounts) {
  struct StepLog : RunEvents {
    void StepDone(const RunNode& node, const RunEngine&) override { codes.push_back(node.code); }
    std::vector<int> codes;
  } log;
  controller_.SetEvents(&log);
  // The five states are Make, Clean, Total, Copy and Delete, in that order, as the result lines
  // show. 0 leaves an action out, 1 runs it with confirmation, and 2 runs it without.
  Choose('E', {0, 2, 2, 2, 2});
  // Needed because Delete runs at state 2, that is, without confirmation.
  Settings().allowNoConfirmDelete = true;
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_FALSE(controller_.Running());
  EXPECT_TRUE(controller_.Succeeded()) << Pending();
  // '?' becomes the source drive C for Clean and Total. Copy goes from source to backup and Delete
  // from backup to source. Each line ends " /-k/w" because no node asks.
  const std::vector<std::string> lines = {
      "\"C:\\src\\*.obj\" /fm/a-s/del/s/e  /-k/w",
      "\"C:\\Data\" /ts/a-s/e  /-k/w",
      "\"C:\\Data\" \"E:\\Data\" /fm/a-s/cp/s/rs/nf/e  /-k/w",
      "\"E:\\Data\" \"C:\\Data\" /fm/a-s/del/s/rs/nm/e  /-k/w",
  };
  EXPECT_EQ(engine_.lines, lines);
  // Clean list+act, Total list only (no work), Copy list+act, Delete list+act.
  EXPECT_EQ(engine_.events, (std::vector<std::string>{"list", "act", "list", "list", "act", "list", "act"}));
  EXPECT_EQ(totals_.filesCleaned, 3u);
  EXPECT_EQ(totals_.totalBytes, 1000);
  EXPECT_EQ(totals_.directoriesCopied, 1u);
  EXPECT_EQ(totals_.filesCopied, 2u);
  EXPECT_EQ(totals_.directoriesDeleted, 1u);
  EXPECT_EQ(totals_.filesDeleted, 2u);
  // 3 cleaned + 1 directory and 2 files copied + 1 directory and 2 files deleted = 9. The 1000
  // bytes are not part of the sum.
  EXPECT_EQ(totals_.ResultSum(), 9u);
  // 4 and not 16, although List set these counts on all four lists.
  EXPECT_EQ(totals_.newerInBackup, 4u);
  EXPECT_EQ(totals_.excludedInBackup, 1u);
  // Every engine step ends once, also one with nothing to act on.
  EXPECT_EQ(log.codes, (std::vector<int>{kRunClean, kRunTotal, kRunCopy, kRunDelete}));
  // Names Verify, then each chosen action, then the source and backup drives.
  EXPECT_EQ(controller_.ResultLine(),
            "Execute: Verify, Clean, Total, Copy, Delete for Source C -> Backup E was Sucessful!");
  EXPECT_EQ(controller_.ControlFilePath(), kControlPath);
  EXPECT_EQ(engine_.clears, 4);  // one per header node
}

TEST_F(RunControllerTest, ConfirmationWaitsUntilContinue) {
  // Delete at state 1 gets a line ending " /k/w", so the run stops at it and waits.
  Choose('E', {0, 0, 0, 2, 1});  // Delete asks first
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  ASSERT_TRUE(controller_.Waiting());
  EXPECT_EQ(controller_.Current()->code, kRunDelete);
  EXPECT_EQ(engine_.lines.back(), "\"E:\\Data\" \"C:\\Data\" /fm/a-s/del/s/rs/nm/e  /k/w");
  EXPECT_FALSE(controller_.DeletePermission());
  controller_.ToggleConfirm();  // Remove Confirm needs ANCD for a Delete
  EXPECT_TRUE(controller_.Waiting());
  EXPECT_EQ(controller_.CurrentRunState(), kYesConfirm);
  // Resumes from the wait; the Delete then lists and acts and the run ends.
  controller_.Continue();
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded());
  EXPECT_EQ(totals_.filesDeleted, 2u);
}

// Copy at state 2 does not ask at first; confirmation is toggled at the Decide step, before the
// Copy acts.
TEST_F(RunControllerTest, AddConfirmPausesAndRemoveConfirmGoesOn) {
  Choose('E', {0, 0, 0, 2, 0});
  ASSERT_TRUE(controller_.Execute(false));
  while (controller_.Pending() != RunController::Step::Decide) controller_.DoStep();
  controller_.ToggleConfirm();
  ASSERT_TRUE(controller_.Waiting());
  EXPECT_EQ(controller_.CurrentRunState(), kYesConfirm);
  // A Copy needs no allowNoConfirmDelete setting to drop confirmation, so the second toggle ends
  // the wait without Continue.
  controller_.ToggleConfirm();
  EXPECT_EQ(controller_.CurrentRunState(), kYesNoConfirm);
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded());
  EXPECT_EQ(totals_.filesCopied, 2u);
}

TEST_F(RunControllerTest, CancelWhileWaitingFailsTheRun) {
  // Clean and Copy both ask, so the run waits at Clean right after its listing.
  Choose('E', {0, 1, 0, 1, 0});
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  ASSERT_TRUE(controller_.Waiting());
  // Cancelling while waiting ends the run at once and reports the waiting line as cancelled.
  controller_.Cancel();
  EXPECT_FALSE(controller_.Running());
  EXPECT_FALSE(controller_.Succeeded());
  EXPECT_EQ(Pending(), "CANCELLED: \"C:\\src\\*.obj\" /fm/a-s/del/s/e  /k/w");
  EXPECT_EQ(engine_.events, std::vector<std::string>{"list"});  // nothing acted, Copy never listed
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Clean, Copy for Source C -> Backup E Failed!");
}

TEST_F(RunControllerTest, FailuresEndTheRun) {
  struct Case {
    const char* name;
    char backup;
    std::array<int, kActionCount> states;
    int listResult;
    int actResult;
    bool pollCancel;
    std::vector<std::string> events;
    const char* message;
    const char* result;
  };
  const char* kCancelledCopy = "CANCELLED: \"C:\\Data\" \"E:\\Data\" /fm/a-s/cp/s/rs/nf/e  /-k/w";
  // Each row gives the name, backup drive, action states, list and act results, whether the UI
  // asks to cancel, expected events, pending message and result line.
  const Case cases[] = {
      {"listing cancelled",
       'E',
       {0, 0, 0, 2, 0},
       -1,
       0,
       false,
       {"list"},
       kCancelledCopy,
       "Execute: Verify, Copy for Source C -> Backup E Failed!"},
      {"action cancelled",
       'E',
       {0, 0, 0, 2, 0},
       0,
       -1,
       false,
       {"list", "act"},
       kCancelledCopy,
       "Execute: Verify, Copy for Source C -> Backup E Failed!"},
      {"cancel before a step",
       'E',
       {0, 0, 0, 2, 0},
       0,
       0,
       true,
       {},
       kCancelledCopy,
       "Execute: Verify, Copy for Source C -> Backup E Failed!"},
      {"build fails without backup",
       'E',
       {0, 0, 2, 0, 0},
       0,
       0,
       false,
       {},
       "Invalid Source Drive C Directory: \"C:\\Gone\"",
       "Execute: Verify, Total for Source C Failed!"},
      {"build fails with backup",
       'G',
       {0, 0, 0, 2, 0},
       0,
       0,
       false,
       {},
       "Invalid Backup Drive G Directory: \"G:\\Data\"",
       "Execute: Verify, Copy for Source C -> Backup G Failed!"},
  };
  for (const Case& c : cases) {
    // Cases with no events and no cancel poll are build failures. They get a control file naming a
    // directory that was never made: C:\Gone, or G:\Data, since only E:\Data exists on a backup
    // drive.
    if (c.events.empty() && !c.pollCancel) {
      UseControlFile(c.backup == 'E' ? "[Total]\n?:\\Data\n[Copy]\n?:\\Gone\n" : "[Copy]\n?:\\Data\n");
    } else {
      UseControlFile("[Copy]\n?:\\Data\n");
    }
    Choose(c.backup, c.states);
    engine_.events.clear();
    engine_.listResult = c.listResult;
    engine_.actResult = c.actResult;
    // The controller polls this; returning true stops the run before any engine step.
    ui_.cancelWhen = [cancel = c.pollCancel] { return cancel; };
    ASSERT_TRUE(controller_.Execute(false)) << c.name;
    RunUntilWaiting();
    EXPECT_FALSE(controller_.Running()) << c.name;
    EXPECT_FALSE(controller_.Succeeded()) << c.name;
    EXPECT_EQ(engine_.events, c.events) << c.name;
    EXPECT_EQ(Pending(), c.message) << c.name;
    EXPECT_EQ(controller_.ResultLine(), c.result) << c.name;
    // Clears the pending message so the next case starts with none.
    reporter.Discard();
  }
}

TEST_F(RunControllerTest, RefusedRunWritesTheFailureLine) {
  Choose('E', {0, 0, 2, 0, 0});
  // Refuse fails the chosen run without executing it; the result line is still built from the
  // states.
  controller_.Refuse();
  EXPECT_FALSE(controller_.Succeeded());
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Total for Source C Failed!");
  EXPECT_TRUE(engine_.events.empty());
}

TEST_F(RunControllerTest, PendingMessageAtTheEndFailsTheRun) {
  MakeDirs({"C:\\x"});
  UseControlFile("[Mkdir Copy]\n?:\\Data\n[Mkdir]\n?:\\x\n");
  // Make at state 1 asks before creating a directory, and the answer No refuses E:\x. The Copy
  // still runs, but the message left pending fails the run when it ends.
  Choose('E', {1, 0, 0, 2, 0});
  ui_.answers = {{MessageResult::No}};
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_EQ(engine_.events, (std::vector<std::string>{"list", "act"}));  // the copy ran
  EXPECT_FALSE(controller_.Succeeded());
  EXPECT_EQ(Pending(), "Create Directory Cancelled: \"E:\\x\"");
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Make, Copy for Source C -> Backup E Failed!");
}

TEST_F(RunControllerTest, MessageTakenDuringTheRunStillFailsIt) {
  Choose('E', {0, 0, 0, 2, 0});
  ASSERT_TRUE(controller_.Execute(false));
  // One step is taken, then a message is posted mid-run, before the next step.
  controller_.DoStep();
  reporter.Message("Insufficient disk space");
  controller_.DoStep();
  // Discarding the message does not clear the failure; the controller has already seen it.
  reporter.Discard();  // shown by the caller
  RunUntilWaiting();
  EXPECT_FALSE(controller_.Succeeded());
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Copy for Source C -> Backup E Failed!");

  // A message the caller took and said so.
  ASSERT_TRUE(controller_.Execute(false));
  // NoteMessage stands for a message the caller already showed; that run fails, while the next
  // Execute, with no message, succeeds.
  controller_.NoteMessage();
  RunUntilWaiting();
  EXPECT_FALSE(controller_.Succeeded());
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded());
}

// Only kCopyFailed and kDeleteFailed are expected to fail the run. The other bits tried here leave
// it successful, and in every case the counts are still added.
TEST_F(RunControllerTest, FailureBoxAnsweredWithIgnoreFailsTheRun) {
  // The action step goes on past an item it could not copy or delete; the
  // run counts what was done and still ends as failed.
  const struct {
    const char* name;
    int actResult;
    bool succeeded;
  } cases[] = {
      {"copy failure ignored", RunEngine::kCopyFailed, false},
      {"delete failure ignored", RunEngine::kDeleteFailed, false},
      {"both", RunEngine::kCopyFailed | RunEngine::kDeleteFailed, false},
      {"other return bits", 1 | 2 | 16, true},
  };
  for (const auto& c : cases) {
    Choose('E', {0, 0, 0, 2, 0});
    engine_.actResult = c.actResult;
    ASSERT_TRUE(controller_.Execute(false)) << c.name;
    RunUntilWaiting();
    EXPECT_EQ(controller_.Succeeded(), c.succeeded) << c.name;
    EXPECT_EQ(totals_.filesCopied, 2u) << c.name;
    EXPECT_EQ(controller_.LastRunFailed(), !c.succeeded) << c.name;
    EXPECT_EQ(Pending(), "") << c.name;  // the box told the user; nothing more is reported
  }
}

TEST_F(RunControllerTest, TheLastRunDecidesWhetherTheRunFailed) {
  // The result counters are those of the last run built; so is its outcome.
  EXPECT_FALSE(controller_.LastRunFailed());  // no run yet
  Choose('E', {0, 0, 0, 2, 0});
  // Refuse counts as a failed last run, and a successful Execute afterwards clears it.
  controller_.Refuse();
  EXPECT_TRUE(controller_.LastRunFailed());
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_FALSE(controller_.LastRunFailed());
}

TEST_F(RunControllerTest, AbortWhileMakingStopsTheRunBeforeAnyEngineStep) {
  // A file at E:\x makes creating that directory fail. Answering Abort stops the run inside
  // Execute, before any engine step.
  Write("E:\\x", "in the way");
  MakeDirs({"C:\\x"});
  UseControlFile("[Mkdir]\n?:\\x\n[Copy]\n?:\\Data\n");
  Choose('E', {2, 0, 0, 2, 0});
  ui_.answers = {{MessageResult::Abort}};
  ASSERT_TRUE(controller_.Execute(false));
  EXPECT_FALSE(controller_.Running());
  EXPECT_TRUE(engine_.events.empty());
  EXPECT_TRUE(controller_.CancelRequested());
  EXPECT_EQ(Pending(), "Create Directory Failed: \"E:\\x\"");
}

TEST_F(RunControllerTest, ExecuteWordBuildsTheListAndTheRunUsesIt) {
  BackupRun run(reporter, backup_, files_, ui_, engine_, processor_);
  registry_.Register(SectionSlot::Vellory2, &backup_.commands);
  // EXECUTE in the command text marks the run to start at once; the other words pick drives and
  // action states.
  ASSERT_EQ(processor_.ProcessCommands("SOURCE=C BACKUP=E COPY=YN TOTAL=N CLEAN=N DELETE=N EXECUTE"), 0) << Pending();
  EXPECT_TRUE(processor_.ExecuteAtStart());
  ASSERT_EQ(run.list.size(), 4u);  // three headers and the Copy line
  ASSERT_TRUE(run.controller.Execute(true));
  while (run.controller.Running()) run.controller.DoStep();
  EXPECT_TRUE(run.controller.Succeeded());
  EXPECT_EQ(run.totals.filesCopied, 2u);
  // The next command text starts with an empty list.
  ASSERT_EQ(processor_.ProcessCommands("COPY=N"), 0);
  EXPECT_TRUE(run.list.empty());
}

TEST_F(RunControllerTest, MultipleBackupRunEndsOnTheStarPair) {
  MakeDirs({"F:\\Data", "G:\\Data"});
  UseControlFile("[Copy]\n?:\\Data\n");
  // Marks F and G as the drives a '*' backup runs over; one Copy line each, so 2 lines and 2+2
  // files copied.
  Control().Allowed().multiple = "-----FG";
  Choose('*', {0, 0, 0, 2, 0});
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded());
  EXPECT_EQ(engine_.lines.size(), 2u);
  EXPECT_EQ(totals_.filesCopied, 4u);
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Copy for Source C -> Backup * was Sucessful!");
}

// Runs with their guard: lock files in the program directory, no pause
// between looks at Cancel, and the syncs recorded instead of done.
class GuardedRunTest : public RunControllerTest {
 protected:
  // Adds Make to the main section and a second directory, New. C:\New exists but E:\New does not,
  // so Make has something to create.
  void SetUp() override {
    RunControllerTest::SetUp();
    MakeDirs({"C:\\New"});
    UseControlFile("[Clean]\n?:\\src\\*.obj\n[Total Mkdir Copy Delete]\n?:\\Data\n?:\\New\n");
    guard_.SetLockDirectory(Host("C:\\Prog"));
    // A poll interval of 0 keeps waiting tests from pausing between looks at Cancel.
    guard_.SetPollMs(0);
    // Records each synced root instead of syncing and returns syncError, so a test can make a sync
    // fail.
    guard_.SetVolumeSync([this](const std::string& root) {
      synced.push_back(root);
      return syncError;
    });
    // Both the builder and the controller get the same guard so they share the locks it holds.
    builder_.SetGuard(&guard_);
    controller_.SetGuard(&guard_);
  }
  // Maps a drive letter to its host directory under the fixture root; for 'E', 'E' - 'A' + 'a'
  // gives "e".
  std::string Root(char letter) const { return dir_.Path() + "/" + char(letter - 'A' + 'a'); }
  std::string LockOf(char letter) const { return RootLockPath(Host("C:\\Prog"), Root(letter)); }
  // Whether another run could take a drive's lock now.
  bool Free(char letter) const {
    FileLock probe;
    return probe.LockFile(LockOf(letter)) == 0;
  }
  // E:\New only exists once Make has run, because SetUp did not create it.
  bool Made() const { return files_.FileExists("E:\\New") == PathKind::kDirectory; }

  RunGuard guard_{reporter, files_, ui_};
  std::vector<std::string> synced;
  int syncError = 0;
  // Stands in for another run that holds a drive's lock.
  FileLock otherRun;
};

TEST_F(GuardedRunTest, BusyBackupDriveFailsAtOnceWithoutWaiting) {
  Choose('E', {2, 0, 0, 2, 0});
  // With waiting off, a busy lock fails the run at once and no waiting status is shown.
  guard_.SetWait(false);
  ASSERT_EQ(otherRun.LockFile(LockOf('E')), 0);
  ASSERT_TRUE(controller_.Execute(false));
  EXPECT_FALSE(controller_.Running());
  EXPECT_EQ(Pending(), "Backup Drive E in Use by Another Run: \"" + Root('E') + "\"");
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Make, Copy for Source C -> Backup E Failed!");
  EXPECT_TRUE(engine_.events.empty());
  EXPECT_FALSE(Made());  // not even Make touched the drive
  EXPECT_TRUE(ui_.statusTexts.empty());
}

TEST_F(GuardedRunTest, WaitingRunShowsItAndCanBeCancelled) {
  Choose('E', {2, 0, 0, 2, 0});
  ASSERT_EQ(otherRun.LockFile(LockOf('E')), 0);
  // The UI cancels on a later poll; the status shows the waiting text and is cleared with "" when
  // the wait ends.
  ui_.cancelAfterPolls = 2;
  ASSERT_TRUE(controller_.Execute(false));
  EXPECT_FALSE(controller_.Running());
  const std::string waiting = "Waiting for Another Run onto Backup Drive E: \"" + Root('E') + "\"";
  EXPECT_EQ(ui_.statusTexts, (std::vector<std::string>{waiting, ""}));
  EXPECT_EQ(ui_.Polls(), 3);
  EXPECT_EQ(Pending(), "CANCELLED: " + waiting);
  EXPECT_FALSE(controller_.Succeeded());
  EXPECT_TRUE(engine_.events.empty());
  EXPECT_FALSE(Made());
}

TEST_F(GuardedRunTest, WaitingRunGoesOnWhenTheOtherEnds) {
  Choose('E', {2, 0, 0, 2, 0});
  ASSERT_EQ(otherRun.LockFile(LockOf('E')), 0);
  int polls = 0;
  // Releases the other run's lock on the second poll, so the wait ends and this run takes the
  // lock.
  ui_.cancelWhen = [&] {
    if (++polls == 2) otherRun.Release();
    return false;
  };
  ASSERT_TRUE(controller_.Execute(false));
  EXPECT_FALSE(Free('E'));  // the run holds it now
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded()) << Pending();
  EXPECT_EQ(ui_.statusTexts.size(), 2u);
  EXPECT_TRUE(Made());
  EXPECT_TRUE(Free('E'));  // and lets go at the end
}

// Every drive of a run over several is locked before anything is written,
// and all stay locked until the run ends, also while it waits for the user.
TEST_F(GuardedRunTest, RunOverSeveralDrivesHoldsThemAllToTheEnd) {
  MakeDirs({"F:\\Data", "G:\\Data", "F:\\New", "G:\\New"});
  Control().Allowed().multiple = "-----FG";
  // Delete at state 1 makes the run wait at a Delete, and both drive locks are held during that
  // wait.
  Choose('*', {0, 0, 0, 2, 1});
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  ASSERT_TRUE(controller_.Waiting());
  EXPECT_TRUE(guard_.Holds('F'));
  EXPECT_TRUE(guard_.Holds('G'));
  EXPECT_FALSE(Free('F'));
  EXPECT_FALSE(Free('G'));
  EXPECT_TRUE(Free('E'));
  // Cancelling the waiting run releases every drive it locked.
  controller_.Cancel();
  EXPECT_TRUE(Free('F'));
  EXPECT_TRUE(Free('G'));
}

TEST_F(GuardedRunTest, OneBusyDriveOfSeveralLeavesNoneLocked) {
  MakeDirs({"F:\\Data", "G:\\Data", "F:\\New", "G:\\New"});
  Control().Allowed().multiple = "-----FG";
  Choose('*', {0, 0, 0, 2, 0});
  guard_.SetWait(false);
  // G is busy and waiting is off, so any lock already taken on F must be given up again.
  ASSERT_EQ(otherRun.LockFile(LockOf('G')), 0);
  ASSERT_TRUE(controller_.Execute(false));
  EXPECT_EQ(Pending(), "Backup Drive G in Use by Another Run: \"" + Root('G') + "\"");
  EXPECT_TRUE(engine_.events.empty());
  EXPECT_FALSE(guard_.Holds('F'));
  EXPECT_TRUE(Free('F'));
}

TEST_F(GuardedRunTest, LockFileThatCannotBeMadeStopsTheRun) {
  Choose('E', {0, 0, 0, 2, 0});
  // The lock directory does not exist, so creating the lock file fails and the system error text
  // ends the message.
  guard_.SetLockDirectory(Host("C:\\Prog") + "/missing");
  ASSERT_TRUE(controller_.Execute(false));
  EXPECT_FALSE(controller_.Running());
  EXPECT_EQ(Pending(), "Failed to Lock Backup Drive E: \"" + RootLockPath(Host("C:\\Prog") + "/missing", Root('E')) +
                           "\": No such file or directory");
  EXPECT_TRUE(engine_.events.empty());
}

// One sync per step that wrote to the backup drive (Make, each Copy and
// Delete line that acted); none for the source's Clean, a Total, or a
// step with nothing to do.
TEST_F(GuardedRunTest, EachStepThatWroteSyncsItsBackupDrive) {
  struct Case {
    bool work;
    std::size_t syncs;
  };
  // With work there are 5 syncs: Make, two Copy lines (Data and New) and two Delete lines. Without
  // work only Make writes, giving 1. E:\New is removed so Make must create it again each time.
  for (const Case c : {Case{true, 5}, Case{false, 1}}) {
    std::filesystem::remove(Host("E:\\New"));
    synced.clear();
    engine_.work = c.work;
    Choose('E', {2, 2, 2, 2, 2});
    Settings().allowNoConfirmDelete = true;
    ASSERT_TRUE(controller_.Execute(false));
    RunUntilWaiting();
    EXPECT_TRUE(controller_.Succeeded()) << Pending();
    EXPECT_EQ(synced, std::vector<std::string>(c.syncs, Root('E'))) << c.work;
  }
}

TEST_F(GuardedRunTest, FailedSyncFailsTheRunWithItsReason) {
  // Make is off in this test, so E:\New must already exist for the New line to build.
  MakeDirs({"E:\\New"});
  Choose('E', {0, 0, 0, 2, 0});
  // EIO makes the recorded sync report failure, and its error text ends the message.
  syncError = EIO;
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_FALSE(controller_.Succeeded());
  EXPECT_EQ(Pending(), "Failed to Sync Backup Drive E: \"" + Root('E') + "\": Input/output error");
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Copy for Source C -> Backup E Failed!");
}

TEST_F(RunControllerTest, MassDeleteGuardStopsOnlyAnUnconfirmedDelete) {
  struct Case {
    const char* what;
    int deleteState;
    std::uint64_t listed;
    std::uint64_t compared;
    bool allowed;                         // --allow-mass-delete
    std::optional<MessageResult> answer;  // to the guard's box
    bool deletes;
    bool asked;
  };
  // The case results show the rule: 60 listed of 100 compared is stopped, while exactly half (60
  // of 120) or only 50 files passes. With no answer queued, the box is still asked and the delete
  // is refused.
  const Case cases[] = {
      {"most of the copies, nobody to ask", 2, 60, 100, false, std::nullopt, false, true},
      {"No in the box", 2, 60, 100, false, MessageResult::No, false, true},
      {"Yes in the box", 2, 60, 100, false, MessageResult::Yes, true, true},
      {"allowed for the run", 2, 60, 100, true, std::nullopt, true, false},
      {"exactly half", 2, 60, 120, false, std::nullopt, true, false},
      {"only 50 files", 2, 50, 50, false, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reporter.Discard();
    ui_.asked.clear();
    ui_.answers.clear();
    if (c.answer) ui_.answers.push_back({*c.answer});
    engine_.events.clear();
    engine_.deleteListed = c.listed;
    engine_.deleteCompared = c.compared;
    // Allowing mass delete for the run skips the guard's box altogether.
    controller_.MassDelete().SetAllowed(c.allowed);
    Choose('E', {0, 0, 0, 2, c.deleteState});
    Settings().allowNoConfirmDelete = true;
    ASSERT_TRUE(controller_.Execute(false));
    RunUntilWaiting();
    // A stopped Delete fails the run with a "Mass Delete Stopped: " message, so success matches
    // whether it deleted.
    EXPECT_EQ(controller_.Succeeded(), c.deletes) << Pending();
    // Copy always acts; Delete only when let through.
    EXPECT_EQ(engine_.events, c.deletes ? (std::vector<std::string>{"list", "act", "list", "act"})
                                        : (std::vector<std::string>{"list", "act", "list"}));
    EXPECT_EQ(ui_.asked.size(), c.asked ? 1u : 0u);
    if (!c.deletes) {
      EXPECT_EQ(Pending().rfind("Mass Delete Stopped: ", 0), 0u) << Pending();
    }
    EXPECT_EQ(totals_.filesDeleted, c.deletes ? 2u : 0u);
  }
}

TEST_F(RunControllerTest, ConfirmedDeleteShowsTheListInsteadOfTheGuard) {
  engine_.deleteListed = 60;
  engine_.deleteCompared = 60;
  // Delete at state 1 waits to show its list, so the user confirms there and the mass-delete box
  // is never asked, even for 60 of 60 copies.
  Choose('E', {0, 0, 0, 2, 1});
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  ASSERT_TRUE(controller_.Waiting());
  EXPECT_EQ(controller_.Current()->code, kRunDelete);
  EXPECT_TRUE(ui_.asked.empty());
  controller_.Continue();
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded()) << Pending();
  EXPECT_EQ(totals_.filesDeleted, 2u);
}

}  // namespace
}  // namespace v2
