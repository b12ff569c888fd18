#include "backup/run_controller.h"

#include <gtest/gtest.h>

#include "backup/backup_run.h"
#include "run_fixture.h"

namespace v2 {
namespace {

// Lists and acts by script: every line it is given is kept, a Total lists
// 1000 bytes and has nothing to act on, Copy and Delete act on two files in
// one directory, Clean on three files.
class ScriptedEngine : public RunEngine {
 public:
  void ClearLists() override { ++clears; }
  bool Parse(std::string_view line) override {
    lines.emplace_back(line);
    confirm_ = line.ends_with(" /k/w");
    return true;
  }
  int List() override {
    events.push_back("list");
    counts_ = {};
    const std::string& line = lines.back();
    total_ = line.find("/ts") != std::string::npos;
    if (total_) counts_.bytesListed = 1000;
    return listResult;
  }
  bool ConfirmOn() const override { return confirm_; }
  void SetConfirm(bool on) override { confirm_ = on; }
  bool HasWork() const override { return !total_ && work; }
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

  std::vector<std::string> lines;
  std::vector<std::string> events;
  int clears = 0;
  int listResult = 0;
  int actResult = 0;
  bool work = true;

 private:
  RunEngineCounts counts_;
  bool confirm_ = false;
  bool total_ = false;
};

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
  RunController controller_{backup_.settings, builder_, list_, totals_, engine_, ui_};
};

TEST_F(RunControllerTest, RunsEveryNodeAndAddsItsCounts) {
  Choose('E', {0, 2, 2, 2, 2});
  Settings().allowNoConfirmDelete = true;
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_FALSE(controller_.Running());
  EXPECT_TRUE(controller_.Succeeded()) << Pending();
  const std::vector<std::string> lines = {
      "\"C:\\src\\*.obj\" /fm/a-s/del/s/e  /-k/w",
      "\"C:\\Data\" /ts/a-s/e  /-k/w",
      "\"C:\\Data\" \"E:\\Data\" /fm/a-s/cp/s/rs/nf/e  /-k/w",
      "\"E:\\Data\" \"C:\\Data\" /fm/a-s/del/s/rs/nm/e  /-k/w",
  };
  EXPECT_EQ(engine_.lines, lines);
  EXPECT_EQ(engine_.events, (std::vector<std::string>{"list", "act", "list", "list", "act", "list", "act"}));
  EXPECT_EQ(totals_.filesCleaned, 3u);
  EXPECT_EQ(totals_.totalBytes, 1000);
  EXPECT_EQ(totals_.directoriesCopied, 1u);
  EXPECT_EQ(totals_.filesCopied, 2u);
  EXPECT_EQ(totals_.directoriesDeleted, 1u);
  EXPECT_EQ(totals_.filesDeleted, 2u);
  EXPECT_EQ(totals_.ResultSum(), 9u);
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Clean, Total, Copy, Delete for Source C -> Backup E was Sucessful!");
  EXPECT_EQ(controller_.ControlFilePath(), kControlPath);
  EXPECT_EQ(engine_.clears, 4);  // one per header node
}

TEST_F(RunControllerTest, ConfirmationWaitsUntilContinue) {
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
  controller_.Continue();
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded());
  EXPECT_EQ(totals_.filesDeleted, 2u);
}

TEST_F(RunControllerTest, AddConfirmPausesAndRemoveConfirmGoesOn) {
  Choose('E', {0, 0, 0, 2, 0});
  ASSERT_TRUE(controller_.Execute(false));
  while (controller_.Pending() != RunController::Step::Decide) controller_.DoStep();
  controller_.ToggleConfirm();
  ASSERT_TRUE(controller_.Waiting());
  EXPECT_EQ(controller_.CurrentRunState(), kYesConfirm);
  controller_.ToggleConfirm();
  EXPECT_EQ(controller_.CurrentRunState(), kYesNoConfirm);
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded());
  EXPECT_EQ(totals_.filesCopied, 2u);
}

TEST_F(RunControllerTest, CancelWhileWaitingFailsTheRun) {
  Choose('E', {0, 1, 0, 1, 0});
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  ASSERT_TRUE(controller_.Waiting());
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
  const Case cases[] = {
      {"listing cancelled", 'E', {0, 0, 0, 2, 0}, -1, 0, false, {"list"}, kCancelledCopy,
       "Execute: Verify, Copy for Source C -> Backup E Failed!"},
      {"action cancelled", 'E', {0, 0, 0, 2, 0}, 0, -1, false, {"list", "act"}, kCancelledCopy,
       "Execute: Verify, Copy for Source C -> Backup E Failed!"},
      {"cancel before a step", 'E', {0, 0, 0, 2, 0}, 0, 0, true, {}, kCancelledCopy,
       "Execute: Verify, Copy for Source C -> Backup E Failed!"},
      {"build fails without backup", 'E', {0, 0, 2, 0, 0}, 0, 0, false, {},
       "Invalid Source Drive C Directory: \"C:\\Gone\"", "Execute: Verify, Total for Source C Failed!"},
      {"build fails with backup", 'G', {0, 0, 0, 2, 0}, 0, 0, false, {},
       "Invalid Backup Drive G Directory: \"G:\\Data\"", "Execute: Verify, Copy for Source C -> Backup G Failed!"},
  };
  for (const Case& c : cases) {
    if (c.events.empty() && !c.pollCancel) {
      UseControlFile(c.backup == 'E' ? "[Total]\n?:\\Data\n[Copy]\n?:\\Gone\n" : "[Copy]\n?:\\Data\n");
    } else {
      UseControlFile("[Copy]\n?:\\Data\n");
    }
    Choose(c.backup, c.states);
    engine_.events.clear();
    engine_.listResult = c.listResult;
    engine_.actResult = c.actResult;
    ui_.cancelWhen = [cancel = c.pollCancel] { return cancel; };
    ASSERT_TRUE(controller_.Execute(false)) << c.name;
    RunUntilWaiting();
    EXPECT_FALSE(controller_.Running()) << c.name;
    EXPECT_FALSE(controller_.Succeeded()) << c.name;
    EXPECT_EQ(engine_.events, c.events) << c.name;
    EXPECT_EQ(Pending(), c.message) << c.name;
    EXPECT_EQ(controller_.ResultLine(), c.result) << c.name;
    Win32Error::Discard();
  }
}

TEST_F(RunControllerTest, RefusedRunWritesTheFailureLine) {
  Choose('E', {0, 0, 2, 0, 0});
  controller_.Refuse();
  EXPECT_FALSE(controller_.Succeeded());
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Total for Source C Failed!");
  EXPECT_TRUE(engine_.events.empty());
}

TEST_F(RunControllerTest, PendingMessageAtTheEndFailsTheRun) {
  MakeDirs({"C:\\x"});
  UseControlFile("[Mkdir Copy]\n?:\\Data\n[Mkdir]\n?:\\x\n");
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
  controller_.DoStep();
  Win32Error::Message("Insufficient disk space");
  controller_.DoStep();
  Win32Error::Discard();  // shown by the caller
  RunUntilWaiting();
  EXPECT_FALSE(controller_.Succeeded());
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Copy for Source C -> Backup E Failed!");

  // A message the caller took and said so.
  ASSERT_TRUE(controller_.Execute(false));
  controller_.NoteMessage();
  RunUntilWaiting();
  EXPECT_FALSE(controller_.Succeeded());
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded());
}

TEST_F(RunControllerTest, AbortWhileMakingStopsTheRunBeforeAnyEngineStep) {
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
  BackupRun run(backup_, files_, ui_, engine_, processor_);
  registry_.Register(SectionSlot::Vellory2, &backup_.commands);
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
  Control().Allowed().multiple = "-----FG";
  Choose('*', {0, 0, 0, 2, 0});
  ASSERT_TRUE(controller_.Execute(false));
  RunUntilWaiting();
  EXPECT_TRUE(controller_.Succeeded());
  EXPECT_EQ(engine_.lines.size(), 2u);
  EXPECT_EQ(totals_.filesCopied, 4u);
  EXPECT_EQ(controller_.ResultLine(), "Execute: Verify, Copy for Source C -> Backup * was Sucessful!");
}

}  // namespace
}  // namespace v2
