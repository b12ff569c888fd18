// A dry run on real trees: each step of the run Execute would make, with
// what it would make, clean, total, copy and delete, the run's totals and
// whether it would fail; and nothing on any drive changes.

#include "backup/dry_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "run_fixture.h"

namespace v2::test {
namespace {

namespace fs = std::filesystem;

class StepRecorder : public DryRunEvents {
 public:
  void Step(const DryRunStep& step) override { steps.push_back(step); }
  std::vector<DryRunStep> steps;
};

class DryRunTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    Write("C:\\Data\\a.txt", "hello");
    Write("C:\\Data\\sub\\b.txt", "bb");
    Write("C:\\Data\\sub\\x.obj", "object");
    MakeDirs({"C:\\Data\\empty"});
    Write("E:\\Old\\stale.txt", "stale");
  }

  // Every entry under the temporary drives with its size and time: what a
  // dry run must leave as it is.
  std::map<std::string, std::string> State() const {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path())) {
      const auto time = fs::last_write_time(entry.path()).time_since_epoch().count();
      const auto size = entry.is_regular_file() ? entry.file_size() : 0;
      state[entry.path().string()] = std::to_string(size) + " " + std::to_string(time);
    }
    return state;
  }

  // Builds and walks the dry run; false when it would fail.
  bool Preview() {
    if (run_.Build() != 0) return false;
    return run_.Walk(steps_);
  }

  SystemClock clock_;
  DirectoryEngine engine_{reporter, files_, ui_, clock_};
  DryRun run_{reporter, backup_, files_, ui_, engine_, "C:\\Prog\\vellory2"};
  StepRecorder steps_;
};

TEST_F(DryRunTest, EachStepSaysWhatItWouldDoAndNothingChanges) {
  UseControlFile("[Clean]\r\n?:\\Data\\sub\\*.obj\r\n\r\n[Mkdir Copy Delete]\r\n?:\\Data\r\n?:\\Old\r\n");
  Choose('E', {kYesNoConfirm, kYesNoConfirm, kNo, kYesNoConfirm, kYesNoConfirm});
  Settings().allowNoConfirmDelete = true;
  MakeDirs({"C:\\Old"});
  const auto before = State();
  ASSERT_TRUE(Preview()) << Pending();
  EXPECT_EQ(State(), before);
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(run_.Description(), "Execute: Verify, Make, Clean, Copy, Delete for Source C -> Backup E");

  struct Want {
    int code;
    int line;
    std::uint64_t files, directories, bytes;
    std::vector<std::string> paths;
  };
  const Want want[] = {
      {kRunMake, 5, 0, 1, 0, {"E:\\Data"}},
      {kRunClean, 2, 1, 0, 6, {"C:\\Data\\sub\\x.obj"}},
      // The file Clean removes is not copied.
      {kRunCopy, 5, 2, 2, 7, {"C:\\Data\\empty", "C:\\Data\\sub", "C:\\Data\\a.txt", "C:\\Data\\sub\\b.txt"}},
      // A backup directory Make would create holds nothing to delete.
      {kRunCopy, 6, 0, 0, 0, {}},
      {kRunDelete, 5, 0, 0, 0, {}},
      {kRunDelete, 6, 1, 0, 5, {"E:\\Old\\stale.txt"}},
  };
  ASSERT_EQ(steps_.steps.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const DryRunStep& got = steps_.steps[i];
    EXPECT_EQ(got.code, want[i].code) << i;
    EXPECT_EQ(got.line, want[i].line) << i;
    EXPECT_EQ(got.source, 'C') << i;
    EXPECT_EQ(got.backup, 'E') << i;
    EXPECT_EQ(got.controlFilePath, kControlPath) << i;
    EXPECT_EQ(got.files, want[i].files) << i;
    EXPECT_EQ(got.directories, want[i].directories) << i;
    EXPECT_EQ(got.bytes, want[i].bytes) << i;
    EXPECT_EQ(got.paths, want[i].paths) << i;
    EXPECT_FALSE(got.asks) << i;
  }
  const RunTotals& totals = run_.Totals();
  EXPECT_EQ(totals.directoriesMade, 1u);
  EXPECT_EQ(totals.filesCleaned, 1u);
  EXPECT_EQ(totals.filesCopied, 2u);
  EXPECT_EQ(totals.directoriesCopied, 2u);
  EXPECT_EQ(totals.filesDeleted, 1u);
  EXPECT_EQ(run_.BytesCleaned(), 6u);
  EXPECT_EQ(run_.BytesCopied(), 7u);
  EXPECT_EQ(run_.BytesDeleted(), 5u);
  for (const Action action : {kMake, kClean, kCopy, kDelete}) EXPECT_TRUE(run_.Active(action)) << action;
  EXPECT_FALSE(run_.Active(kTotal));
}

TEST_F(DryRunTest, TotalCountsWhatLiesBelowItsDirectories) {
  UseControlFile("[Total]\r\n?:\\Data\r\n");
  Choose('E', {kNo, kNo, kYesNoConfirm, kNo, kNo});
  ASSERT_TRUE(Preview()) << Pending();
  ASSERT_EQ(steps_.steps.size(), 1u);
  EXPECT_EQ(steps_.steps[0].code, kRunTotal);
  EXPECT_EQ(steps_.steps[0].bytes, 13u);
  EXPECT_EQ(run_.Totals().totalBytes, 13.0);
}

// A step that asks first says so, but only where it has something to do.
TEST_F(DryRunTest, AStepWithConfirmationAsksOnlyWhenItHasWork) {
  UseControlFile("[Copy]\r\n?:\\Data\r\n\r\n[Copy]\r\n?:\\Old\r\n");
  MakeDirs({"C:\\Old", "E:\\Data"});
  Choose('E', {kNo, kNo, kNo, kYesConfirm, kNo});
  ASSERT_TRUE(Preview()) << Pending();
  ASSERT_EQ(steps_.steps.size(), 2u);
  EXPECT_TRUE(steps_.steps[0].asks);
  EXPECT_EQ(steps_.steps[0].files, 3u);
  EXPECT_FALSE(steps_.steps[1].asks) << "nothing to copy, nothing to ask";
}

// Where the run would not start, the dry run says so with the run's own
// message and lists no step.
TEST_F(DryRunTest, ARunThatWouldNotStartIsReported) {
  const struct {
    const char* name;
    const char* control;
    const char* message;
  } cases[] = {
      {"a missing source directory", "[Copy]\r\n?:\\Missing\r\n", "Invalid Source Drive C Directory: \"C:\\Missing\""},
      {"an option that is no option", "[Copy]\r\n?:\\Data Mail\r\n",
       "Not an Option: \"Mail\" in Line 2 of \"C:\\ctl\\mine.ini\""},
  };
  MakeDirs({"E:\\Data"});
  for (const auto& c : cases) {
    UseControlFile(c.control);
    Choose('E', {kNo, kNo, kNo, kYesNoConfirm, kNo});
    const auto before = State();
    EXPECT_EQ(run_.Build(), -2) << c.name;
    EXPECT_FALSE(run_.Built()) << c.name;
    EXPECT_TRUE(Pending().starts_with(c.message)) << c.name << ": " << Pending();
    EXPECT_EQ(State(), before) << c.name;
    reporter.Discard();
  }
}

// A listing cancelled on the way ends the walk there: no step after it.
TEST_F(DryRunTest, ACancelledListingEndsTheWalk) {
  UseControlFile("[Copy]\r\n?:\\Data\r\n?:\\Old\r\n");
  MakeDirs({"C:\\Old", "E:\\Data"});
  Choose('E', {kNo, kNo, kNo, kYesNoConfirm, kNo});
  ASSERT_EQ(run_.Build(), 0) << Pending();
  ui_.cancelAfterPolls = 0;
  EXPECT_FALSE(run_.Walk(steps_));
  EXPECT_TRUE(steps_.steps.empty());
}

}  // namespace
}  // namespace v2::test
