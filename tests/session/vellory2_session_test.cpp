// A whole backup run through the application core with a scripted port,
// including a Cancel, Execute or Continue that arrives from inside a pump
// while a step is listing or copying.

#include "session/vellory2_session.h"

#include <dirent.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/pending_message.h"
#include "support/scripted_user_interface.h"
#include "support/temp_dir.h"

namespace v2::test {
namespace {

constexpr int kFiles = 600;  // enough polls for the scan and the copy to pump

// Calls `onPump` at every pump, as a window's event loop would dispatch
// what the user did meanwhile.
class PumpingPort : public ScriptedUserInterface {
 public:
  std::function<void()> onPump;
  int PumpMessages(int) override {
    if (onPump) onPump();
    return 0;
  }
};

class FinishCounter : public RunEvents {
 public:
  void Finished(bool success, const std::string& resultLine) override {
    ++finished;
    lastSuccess = success;
    lastLine = resultLine;
  }
  int finished = 0;
  bool lastSuccess = false;
  std::string lastLine;
};

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

class SessionTest : public PendingMessageTest {
 protected:
  void SetUp() override {
    PendingMessageTest::SetUp();
    for (int i = 0; i < kFiles; ++i) dir_.WriteFile("c/Data/f" + std::to_string(i) + ".txt", "data");
    dir_.WriteFile("c/mine.ini", "[Mkdir Copy Delete]\r\n?:\\Data\r\n");
    dir_.MakeDir("e");
    Vellory2Session::Setup setup;
    setup.home = dir_.MakeDir("home");
    setup.drives = DriveTable::Parse("C=" + dir_.Path() + "/c;E=" + dir_.Path() + "/e");
    std::string why;
    ASSERT_TRUE(session_.Open(setup, &why)) << why;
    session_.Controller().SetEvents(&events_);
  }

  // Starts up with a Duplicate run asked for and steps it to its end.
  void RunDuplicate() {
    session_.StartUp("FILE=C:\\mine.ini SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE");
    ASSERT_FALSE(session_.Errors().Pending()) << session_.Errors().Text();
    ASSERT_EQ(session_.TakeStartRequest(), Vellory2Session::StartRequest::kExecute);
    ASSERT_TRUE(session_.Execute(true));
    for (int guard = 0; session_.Controller().Running() && guard < 1000; ++guard) session_.Controller().DoStep();
    EXPECT_FALSE(session_.Controller().Running());
  }

  std::string BackupDir() const { return dir_.Path() + "/e/Data"; }

  TempDir dir_;
  SystemClock clock_;
  PumpingPort port_;
  Vellory2Session session_{port_, clock_};
  FinishCounter events_;
};

TEST_F(SessionTest, DuplicateRunCopiesEverything) {
  RunDuplicate();
  EXPECT_EQ(events_.finished, 1);
  EXPECT_TRUE(events_.lastSuccess) << session_.Errors().Text();
  EXPECT_EQ(Names(BackupDir()).size(), static_cast<std::size_t>(kFiles));
  EXPECT_EQ(session_.Totals().filesCopied, static_cast<std::uint32_t>(kFiles));
  // 600 copied: more than a status holds, and 255 would say it failed.
  EXPECT_EQ(session_.ResultExitCode(), Vellory2Session::kMaxCountStatus);
}

class StepRecorder : public DryRunEvents {
 public:
  void Step(const DryRunStep& step) override { steps.push_back(step); }
  std::vector<DryRunStep> steps;
};

// A read-only session previews the run: EXECUTE builds a dry run, which
// makes, copies and writes nothing, and the real run then does what it said.
TEST_F(SessionTest, DryRunChangesNothingAndForetellsTheRun) {
  Vellory2Session preview(port_, clock_);
  Vellory2Session::Setup setup;
  setup.home = dir_.Path() + "/home";
  setup.drives = DriveTable::Parse("C=" + dir_.Path() + "/c;E=" + dir_.Path() + "/e");
  setup.readOnly = true;
  std::string why;
  ASSERT_TRUE(preview.Open(setup, &why)) << why;
  preview.StartUp("FILE=C:\\mine.ini SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE");
  ASSERT_FALSE(preview.Errors().Pending()) << preview.Errors().Text();
  ASSERT_EQ(preview.TakeStartRequest(), Vellory2Session::StartRequest::kExecute);
  ASSERT_TRUE(preview.Preview().Built());
  StepRecorder recorder;
  ASSERT_TRUE(preview.Preview().Walk(recorder)) << preview.Errors().Text();
  preview.ShutDown([](const std::string& text) { ADD_FAILURE() << text; });
  EXPECT_TRUE(Names(dir_.Path() + "/e").empty());
  EXPECT_TRUE(Names(dir_.Path() + "/home").empty()) << "no settings file, no lock, no log";

  ASSERT_EQ(recorder.steps.size(), 3u);  // Make, Copy, Delete
  EXPECT_EQ(recorder.steps[0].code, kRunMake);
  EXPECT_EQ(recorder.steps[0].paths, std::vector<std::string>{"E:\\Data"});
  EXPECT_EQ(recorder.steps[1].code, kRunCopy);
  EXPECT_EQ(recorder.steps[1].files, static_cast<std::uint64_t>(kFiles));
  EXPECT_EQ(recorder.steps[1].bytes, static_cast<std::uint64_t>(kFiles) * 4);
  EXPECT_EQ(recorder.steps[2].code, kRunDelete);
  EXPECT_EQ(recorder.steps[2].files, 0u);

  RunDuplicate();
  EXPECT_EQ(session_.Totals().directoriesMade, preview.Preview().Totals().directoriesMade);
  EXPECT_EQ(session_.Totals().filesCopied, preview.Preview().Totals().filesCopied);
}

// A Cancel from inside a pump ends the run once, failed, and nothing is
// copied after the step saw it.
class SessionCancelTest : public SessionTest, public ::testing::WithParamInterface<RunController::Step> {};

TEST_P(SessionCancelTest, CancelFromInsideAStep) {
  const RunController::Step during = GetParam();
  std::set<std::string> atCancel;
  bool cancelled = false;
  port_.onPump = [&] {
    RunController& controller = session_.Controller();
    if (cancelled || controller.Pending() != during) return;
    cancelled = true;
    atCancel = Names(BackupDir());
    controller.Cancel();
    EXPECT_TRUE(controller.Running()) << "the step still runs; the run ends when it is out";
  };
  RunDuplicate();
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(events_.finished, 1);
  EXPECT_FALSE(events_.lastSuccess);
  EXPECT_NE(events_.lastLine.find(" Failed!"), std::string::npos) << events_.lastLine;
  EXPECT_TRUE(session_.Errors().Text().starts_with("CANCELLED: ")) << session_.Errors().Text();
  EXPECT_EQ(Names(BackupDir()), atCancel);
  EXPECT_LT(atCancel.size(), static_cast<std::size_t>(kFiles));
  EXPECT_EQ(session_.ResultExitCode(), Vellory2Session::kFailedRunStatus);
}

TEST(SessionExitStatus, CountsUpToTheLimitAndAFailureAbove) {
  const struct {
    std::uint64_t sum;
    bool failed;
    int status;
  } cases[] = {
      {0, false, 0},  {3, false, 3},  {254, false, 254}, {255, false, 254}, {1ull << 40, false, 254},
      {0, true, 255}, {3, true, 255},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Vellory2Session::CountStatus(c.sum, c.failed), c.status) << c.sum << " " << c.failed;
}

INSTANTIATE_TEST_SUITE_P(Steps, SessionCancelTest,
                         ::testing::Values(RunController::Step::List, RunController::Step::Act), [](const auto& info) {
                           return info.param == RunController::Step::List ? "Listing" : "Copying";
                         });

// Execute, Continue and DoStep arriving inside a step do not re-enter it.
TEST_F(SessionTest, NothingReentersAStep) {
  int pumps = 0;
  port_.onPump = [&] {
    ++pumps;
    EXPECT_FALSE(session_.Execute(false));
    session_.Controller().Continue();
    session_.Controller().DoStep();
  };
  RunDuplicate();
  EXPECT_GT(pumps, 0);
  EXPECT_EQ(events_.finished, 1);
  EXPECT_TRUE(events_.lastSuccess) << session_.Errors().Text();
  EXPECT_EQ(Names(BackupDir()).size(), static_cast<std::size_t>(kFiles));
}

TEST_F(SessionTest, StartUpErrorRefusesTheStartUpRun) {
  session_.StartUp("SOURCE=C BOGUS EXECUTE");
  EXPECT_TRUE(session_.StartUpFailed());
  std::string shown;
  EXPECT_TRUE(session_.TakePendingMessage([&](const std::string& text) { shown = text; }));
  EXPECT_TRUE(shown.ends_with(" - Command Line Parameter")) << shown;
  EXPECT_FALSE(session_.Errors().Pending());
  EXPECT_NE(session_.TakeStartRequest(), Vellory2Session::StartRequest::kExecute);
}

// What the window does once start-up is over, and what it shows.
class StartUpDecision : public PendingMessageTest {};

TEST_F(StartUpDecision, ActionAndControlFileMessage) {
  using Action = Vellory2Session::StartAction;
  constexpr const char* kNoControlFile = "No Valid INI Control File Selected";
  const std::string run = "FILE=C:\\mine.ini SOURCE=C BACKUP=E ALL=N COPY=YN ";
  const struct {
    const char* name;
    const char* settings;  // the settings file; none when null
    std::string commandText;
    Action action;
    bool exitKept;      // the exit request stays for after the run
    std::string shown;  // the pending message afterwards
  } cases[] = {
      {"nothing asked", nullptr, "", Action::kNone, false, kNoControlFile},
      {"exit", nullptr, "EXIT", Action::kExit, true, kNoControlFile},
      {"exit after a settings error", "[OPTIONS]\r\nbogus\r\n", "EXIT", Action::kNone, false, kNoControlFile},
      {"run", nullptr, run + "EXECUTE", Action::kExecute, false, ""},
      {"run, then exit", nullptr, run + "EXECUTE EXIT", Action::kExecute, true, ""},
      {"run after a settings error", "[OPTIONS]\r\nbogus\r\n", run + "EXECUTE EXIT", Action::kNone, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.WriteFile("c/mine.ini", "[Copy]\r\n?:\\Data\r\n");
    dir.MakeDir("c/Data");
    dir.MakeDir("e/Data");
    if (c.settings != nullptr) dir.WriteFile("home/Vellory2.ini", c.settings);
    ScriptedUserInterface port;
    SystemClock clock;
    Vellory2Session session(port, clock);
    Vellory2Session::Setup setup;
    setup.home = dir.MakeDir("home");
    setup.drives = DriveTable::Parse("C=" + dir.Path() + "/c;E=" + dir.Path() + "/e");
    std::string why;
    ASSERT_TRUE(session.Open(setup, &why)) << why;
    session.StartUp(c.commandText);
    if (c.settings != nullptr) {
      ASSERT_TRUE(session.StartUpFailed());
      session.Errors().Discard();  // shown by the window meanwhile
    }
    EXPECT_EQ(session.TakeStartAction(), c.action);
    EXPECT_EQ(session.Processor().ExitAfterStart(), c.exitKept);
    session.ReportMissingControlFile();
    EXPECT_EQ(session.Errors().Pending() ? session.Errors().Text() : std::string(), c.shown);
    session.Errors().Discard();
  }
}

// The window pumps its messages once between the settings file and the
// command text.
TEST_F(SessionTest, StartUpPumpsBetweenSettingsAndCommandText) {
  dir_.WriteFile("home/Vellory2.ini", "[OPTIONS]\r\nSDO\r\n");
  bool statusBarAtPump = true, dt24AtPump = true;
  int pumps = 0;
  session_.StartUp("DT24", [&] {
    ++pumps;
    statusBarAtPump = session_.Options().StatusBarShown();
    dt24AtPump = session_.DateTime().FormatFlags() == DateTimeFormat::kDt24;
  });
  EXPECT_EQ(pumps, 1);
  EXPECT_FALSE(statusBarAtPump);  // the settings file is read
  EXPECT_FALSE(dt24AtPump);       // the command text is not yet applied
  EXPECT_EQ(session_.DateTime().FormatFlags(), DateTimeFormat::kDt24);
}

// A window keeps a message pending while its status bar shows it; the
// error log still gets one row per message, whichever way it is taken.
TEST_F(SessionTest, EachMessageGetsOneErrorRow) {
  session_.Monitor().MonitorTick(ConnectionMonitor::kLogOn);
  ASSERT_FALSE(session_.Errors().Pending()) << session_.Errors().Text();
  const std::string logPath = dir_.Path() + "/home/vellory2_log.csv";
  const auto rows = [&] {
    const std::string log = TempDir::ReadFile(logPath);
    int n = 0;
    for (std::size_t at = log.find("Tagged File Error"); at != std::string::npos;
         at = log.find("Tagged File Error", at + 1))
      ++n;
    return n;
  };
  const auto ignore = [](const std::string&) {};

  session_.Errors().Report(Reporter::kTaggedFile, "first");
  session_.LogPendingMessage();
  session_.LogPendingMessage();
  EXPECT_EQ(session_.Errors().Text(), "first");
  std::string shown;
  EXPECT_TRUE(session_.TakePendingMessage([&](const std::string& text) { shown = text; }));
  EXPECT_EQ(shown, "first");
  EXPECT_EQ(rows(), 1);

  session_.Errors().Report(Reporter::kTaggedFile, "second");
  session_.LogPendingMessage();
  session_.DiscardPendingMessage();
  session_.Errors().Report(Reporter::kTaggedFile, "third");
  EXPECT_TRUE(session_.TakePendingMessage(ignore));
  EXPECT_EQ(rows(), 3);

  session_.Errors().Report(0, "plain");  // a message without a kind has no row
  session_.LogPendingMessage();
  EXPECT_TRUE(session_.TakePendingMessage(ignore));
  EXPECT_FALSE(session_.TakePendingMessage(ignore));
  EXPECT_EQ(rows(), 3);
}

// The search history is the settings file's, whichever front end writes it.
TEST_F(SessionTest, SettingsFileKeepsTheHelpSearchHistory) {
  session_.HelpHistory().Add("Tagged File");
  session_.HelpHistory().Add("/FM");
  ASSERT_EQ(session_.SaveSettings(), 1);
  EXPECT_NE(TempDir::ReadFile(dir_.Path() + "/home/Vellory2.ini").find("[HELP]\r\nSRCH=Tagged File\r\nSRCH=/FM\r\n"),
            std::string::npos);

  Vellory2Session again{port_, clock_};
  Vellory2Session::Setup setup;
  setup.home = dir_.Path() + "/home";
  setup.drives = DriveTable::Parse("C=" + dir_.Path() + "/c");
  std::string why;
  ASSERT_TRUE(again.Open(setup, &why)) << why;
  again.StartUp("");
  EXPECT_FALSE(again.Errors().Pending()) << again.Errors().Text();
  EXPECT_EQ(again.HelpHistory().Entries(), (std::vector<std::string>{"Tagged File", "/FM"}));
}

// The drive table follows the mounts and the drive map file when it was
// discovered (an empty VELLORY2_DRIVES gives none); a table the caller gave
// stays as it is.
TEST(SessionDrives, RefreshFollowsADiscoveredTableOnly) {
  TempDir dir;
  const std::string c = dir.MakeDir("c");
  const std::string e = dir.MakeDir("e");
  const char* before = std::getenv("VELLORY2_DRIVES");
  const std::string saved = before != nullptr ? before : "";
  ::unsetenv("VELLORY2_DRIVES");
  ScriptedUserInterface ui;
  SystemClock clock;
  Vellory2Session discovered(ui, clock);
  Vellory2Session given(ui, clock);
  Vellory2Session blank(ui, clock);
  Vellory2Session::Setup setup;
  setup.home = dir.MakeDir("home");
  dir.WriteFile("home/Vellory2Drives.ini", "G=" + c + "\n");
  std::string why;
  ASSERT_TRUE(discovered.Open(setup, &why)) << why;
  ::setenv("VELLORY2_DRIVES", "", 1);
  ASSERT_TRUE(blank.Open(setup, &why)) << why;
  EXPECT_FALSE(blank.DrivesGiven());
  setup.drives = DriveTable::Parse("C=" + c);
  ASSERT_TRUE(given.Open(setup, &why)) << why;
  EXPECT_FALSE(discovered.RefreshDrives());

  dir.WriteFile("home/Vellory2Drives.ini", "G=" + c + "\nE=" + e + "\n");
  EXPECT_TRUE(discovered.RefreshDrives());
  ASSERT_NE(discovered.Files().Drives().Root('E'), nullptr);
  EXPECT_EQ(*discovered.Files().Drives().Root('E'), e);
  EXPECT_FALSE(discovered.RefreshDrives());  // nothing new since
  EXPECT_TRUE(blank.RefreshDrives());
  EXPECT_FALSE(given.RefreshDrives());
  EXPECT_EQ(given.Files().Drives().Root('E'), nullptr);

  if (before != nullptr)
    ::setenv("VELLORY2_DRIVES", saved.c_str(), 1);
  else
    ::unsetenv("VELLORY2_DRIVES");
}

// Start-ups on changing drive tables with one program directory, as when
// the backup disk is unplugged for a while.
class SavedChoicesTest : public PendingMessageTest {
 protected:
  void SetUp() override {
    PendingMessageTest::SetUp();
    dir_.WriteFile("c/mine.ini", "[Copy]\r\n?:\\Data\r\n");
    dir_.MakeDir("c/Data");
    dir_.MakeDir("e/Data");
    dir_.MakeDir("f/Data");
    dir_.MakeDir("elsewhere");
  }

  struct Outcome {
    bool failed = false;
    std::string message;
    Vellory2Session::StartRequest request = Vellory2Session::StartRequest::kNone;
  };

  // One start-up and shut-down; `table` as "C=c;E=e" below the temporary directory.
  Outcome Start(const std::string& table, const std::string& commandText, bool console) {
    std::string map;
    for (std::size_t at = 0; at < table.size();) {
      const std::size_t end = std::min(table.find(';', at), table.size());
      map += (map.empty() ? "" : ";") + table.substr(at, 2) + dir_.Path() + "/" + table.substr(at + 2, end - at - 2);
      at = end + 1;
    }
    ScriptedUserInterface port;
    Vellory2Session session(port, clock_);
    Vellory2Session::Setup setup;
    setup.home = dir_.MakeDir("home");
    setup.drives = DriveTable::Parse(map);
    setup.commandTextReplacesSavedChoices = console;
    std::string why;
    EXPECT_TRUE(session.Open(setup, &why)) << why;
    Outcome outcome;
    session.StartUp(commandText);
    outcome.failed = session.StartUpFailed();
    session.TakePendingMessage([&](const std::string& text) { outcome.message = text; });
    outcome.request = session.TakeStartRequest();
    session.ShutDown([&](const std::string& text) { ADD_FAILURE() << text; });
    return outcome;
  }
  std::string Settings() const { return TempDir::ReadFile(dir_.Path() + "/home/Vellory2.ini"); }

  TempDir dir_;
  SystemClock clock_;
};

TEST_F(SavedChoicesTest, AnAbsentDriveCostsNoSavedChoice) {
  Outcome first = Start("C=c;E=e", "FILE=C:\\mine.ini SOURCE=C BACKUP=E ALL=N COPY=YN", false);
  ASSERT_FALSE(first.failed) << first.message;
  const std::string saved = Settings();
  ASSERT_NE(saved.find("\r\nBACKUP=E\r\n"), std::string::npos) << saved;
  ASSERT_NE(saved.find("\r\nFILE=\"C:\\mine.ini\"\r\n"), std::string::npos) << saved;

  // The backup disk unplugged; then also C mapped elsewhere, so the control
  // file is not found: reported as ever, and the file stays as it was.
  const Outcome unplugged = Start("C=c", "", false);
  EXPECT_TRUE(unplugged.failed);
  EXPECT_EQ(unplugged.message, "Invalid Backup Drive Letter: E - INI File Parameter");
  EXPECT_EQ(Settings(), saved);
  const Outcome moved = Start("C=elsewhere", "", false);
  EXPECT_TRUE(moved.failed);
  EXPECT_EQ(moved.message, "Invalid Backup Drive Letter: E - INI File Parameter");
  EXPECT_EQ(Settings(), saved);

  // Back again: the saved choices run.
  const Outcome back = Start("C=c;E=e", "EXECUTE", false);
  EXPECT_FALSE(back.failed) << back.message;
  EXPECT_EQ(back.request, Vellory2Session::StartRequest::kExecute);
  EXPECT_EQ(Settings(), saved);
}

// A cron line that sets every choice itself runs in the console program
// whatever the settings file saved; the window still shows the error and
// runs nothing, and neither runs when a failed choice is not set again.
TEST_F(SavedChoicesTest, ACompleteCommandLineReplacesFailedSavedChoices) {
  ASSERT_FALSE(Start("C=c;E=e", "FILE=C:\\mine.ini SOURCE=C BACKUP=E ALL=N COPY=YN", false).failed);
  const std::string complete = "FILE=C:\\mine.ini SOURCE=C BACKUP=F COPY=YN EXECUTE";
  struct Case {
    const char* table;
    std::string commandText;
    bool console;
    bool failed;
  };
  const Case cases[] = {
      {"C=c;F=f", complete, true, false},
      {"C=c;F=f", complete, false, true},
      {"C=c;F=f", "SOURCE=C COPY=YN EXECUTE", true, true},
      {"C=elsewhere;F=f", "BACKUP=F EXECUTE", true, true},
  };
  const std::string saved = Settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + (" " + c.commandText));
    const Outcome outcome = Start(c.table, c.commandText, c.console);
    EXPECT_EQ(outcome.failed, c.failed);
    if (c.failed) {
      EXPECT_TRUE(outcome.message.starts_with("Invalid Backup Drive Letter: E - INI File Parameter"))
          << outcome.message;
      EXPECT_EQ(outcome.request, Vellory2Session::StartRequest::kRefuse);
    } else {
      EXPECT_EQ(outcome.message, "");
      EXPECT_EQ(outcome.request, Vellory2Session::StartRequest::kExecute);
    }
    // Put the saved file back for the next case.
    ASSERT_FALSE(Start("C=c;E=e;F=f", "FILE=C:\\mine.ini SOURCE=C BACKUP=E ALL=N COPY=YN", false).failed);
    EXPECT_EQ(Settings(), saved);
  }
}

}  // namespace
}  // namespace v2::test
