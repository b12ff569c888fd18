#include "engine/run_options.h"

#include <optional>
#include <string>

#include "options_text.h"
#include "support/pending_message.h"

namespace v2 {
namespace {

constexpr LocalTime kNow{2026, 12, 12, 14, 35, 10, 0, 6};

class RunOptionsTest : public test::PendingMessageTest {
 protected:
  RunOptionsResult Run(const std::string& line, std::optional<std::string> preset = std::nullopt,
                       ExcludeListReader* reader = nullptr) {
    ArgumentTable table;
    EXPECT_EQ(SplitCommandLine(reporter, line, "/usr/bin/quillon2", table), 0);
    RunOptionInputs inputs;
    inputs.preset = std::move(preset);
    inputs.now = kNow;
    inputs.excludeReader = reader;
    return ParseRunOptions(reporter, options, table, inputs);
  }
  std::string Text() const { return test::OptionsText(options); }

  EngineOptions options;
};

// What derivation adds, given on the command line (and in the preset).
TEST_F(RunOptionsTest, Derivation) {
  struct Case {
    const char* preset;  // null: not set
    const char* line;
    std::string derived;
  };
  const Case cases[] = {
      {nullptr, "", "exclDirs=1 exclFiles=1"},
      // 1: an opened but empty sort list becomes G, N, E; /-O stays empty.
      {nullptr, "/O", "exclDirs=1 exclFiles=1"},  // G, N, E is the default list
      {nullptr, "/-O", "exclDirs=1 exclFiles=1 sort="},
      {nullptr, "/O/-O", "exclDirs=1 exclFiles=1 sort="},
      {nullptr, "/-O/O", "exclDirs=1 exclFiles=1"},
      {nullptr, "/OD", "exclDirs=1 exclFiles=1 sort=5"},
      // The open mark is a command-line mark: an empty /O in the preset sorts nothing.
      {"/O", "", "exclDirs=1 exclFiles=1 sort="},
      // 2: the wide listing follows time, date, sort and attribute options
      // given on the command line, unless a listing format was given.
      {"/-W", "", "wide=0 exclDirs=1 exclFiles=1"},
      {"/-W", "/D", "exclDirs=1 exclFiles=1 sinceDate=23948 filters=1"},
      {"/-W", "/-T1300", "exclDirs=1 exclFiles=1 upToTime=26624 filters=1"},
      {"/-W", "/CT", "timeKind=2 exclDirs=1 exclFiles=1"},
      {"/-W", "/O-D", "exclDirs=1 exclFiles=1 sort=-5"},
      {"/-W", "/ON", "wide=0 exclDirs=1 exclFiles=1 sort=3"},
      {"/-W", "/A-H", "exclDirs=1 exclFiles=1 notAny=2 filters=1"},
      {"/-W", "/AD", "wide=0 exclDirs=1 exclFiles=1 haveAny=16 filters=1"},
      {"/-W", "/D /N", "wide=0 exclDirs=1 exclFiles=1 sinceDate=23948 filters=1"},
      {"/-W/D", "", "wide=0 exclDirs=1 exclFiles=1 sinceDate=23948 filters=1"},
      // 3: excluding neither directories nor files means both.
      {nullptr, "/DO", "exclDirs=1"},
      {nullptr, "/FO", "exclFiles=1"},
      {nullptr, "/-DO", "exclDirs=1 exclFiles=1"},
      // 4: a non-empty exclude list is displayed unless /DE was given.
      {nullptr, "/Efoo", "displayExcl=1 exclDirs=1 exclFiles=1 exclude=foo filters=1"},
      {nullptr, "/Efoo /-DE", "exclDirs=1 exclFiles=1 exclude=foo filters=1"},
      {"/-DE", "/Efoo", "displayExcl=1 exclDirs=1 exclFiles=1 exclude=foo filters=1"},
      // 5: totals only turns the operations and subdirectory totals off.
      {nullptr, "/FM/CP/DEL/TS/TO", "totalsOnly=1 exclDirs=1 exclFiles=1 fm=1"},
      // 6-8: GMT times for bare listings, comparisons and copies unless a
      // time display was given.
      {nullptr, "/BA", "gmt=1 bare=3 exclDirs=1 exclFiles=1"},
      {nullptr, "/BA/MFT", "timeKind=3 bare=3 exclDirs=1 exclFiles=1"},
      {nullptr, "/NM", "gmt=1 exclDirs=1 exclFiles=1 nonMatching=1 refCompare=1"},
      {nullptr, "/MS /-GMT", "exclDirs=1 exclFiles=1 same=1 refCompare=1"},
      {nullptr, "/FM/CP", "gmt=1 exclDirs=1 exclFiles=1 fm=1 copy=1"},
      {nullptr, "/FM/CP/TO", "totalsOnly=1 exclDirs=1 exclFiles=1 fm=1"},
      {nullptr, "/FM/DEL", "exclDirs=1 exclFiles=1 fm=1 delete=1"},
      // 9: any filter away from its default.
      {nullptr, "/S1", "exclDirs=1 exclFiles=1 minSize=1 filters=1"},
      {nullptr, "/-S1T", "exclDirs=1 exclFiles=1 maxSize=1000000000000 filters=1"},
      {nullptr, "/T0000 /D1-1-80 /S0 /A", "exclDirs=1 exclFiles=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.preset ? c.preset : "-") + " | " + c.line);
    options = EngineOptions{};
    const auto result = Run(c.line, c.preset ? std::optional<std::string>(c.preset) : std::nullopt);
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(Text(), c.derived);
  }
  EXPECT_EQ(Pending(), "");
}

TEST_F(RunOptionsTest, EmptySortListIsGroupNameExtensionWhateverTheSetting) {
  options.ResetForRun("-S");
  EXPECT_EQ(Run("/O").returnCode, 0);
  EXPECT_EQ(options.sortKeys, SortKeyList::FromText("GNE"));
  options.ResetForRun("-S");
  EXPECT_EQ(Run("/S").returnCode, 0);
  EXPECT_EQ(options.sortKeys, SortKeyList::FromText("-S"));
}

TEST_F(RunOptionsTest, PresetIsParsedFirstAsOneString) {
  // Through the preset a "," is part of the number, not a separator.
  EXPECT_EQ(Run("", "/-S1,000K").returnCode, 0);
  EXPECT_EQ(options.maxSize, 1000000u);

  options = EngineOptions{};
  EXPECT_EQ(Run("", "/S /Emy file.txt").returnCode, 0);
  EXPECT_TRUE(options.subdirectories);
  EXPECT_EQ(options.excludes.Specs(), std::vector<std::string>{"my file.txt"});

  // /FM in the preset makes the operations valid on the command line.
  options = EngineOptions{};
  EXPECT_EQ(Run("/CP", "/FM").returnCode, 0);
  EXPECT_TRUE(options.copy);
  options = EngineOptions{};
  EXPECT_EQ(Run("/CP").returnCode, 16);
  EXPECT_EQ(Pending(), "Command Line Error - File Manager Required (/FM):  /CP");
}

TEST_F(RunOptionsTest, PresetLongerThan79CharactersCountsAsEmpty) {
  std::string accents;
  for (int i = 0; i < 77; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(Run("", "/E" + accents).returnCode, 0);  // 79 characters
  EXPECT_EQ(options.excludes.Specs().size(), 1u);

  options = EngineOptions{};
  EXPECT_EQ(Run("", "/E" + accents + "x").returnCode, 0);  // 80
  EXPECT_TRUE(options.excludes.Empty());

  options = EngineOptions{};
  EXPECT_EQ(Run("", "/X" + std::string(78, ' ')).returnCode, 0);
  EXPECT_EQ(Pending(), "");
}

TEST_F(RunOptionsTest, BadPresetIsReportedAndTheRunGoesOn) {
  const auto result = Run("C:\\Data /S", "/W/X/L");
  EXPECT_EQ(result.returnCode, 16);
  EXPECT_FALSE(result.commandLineFailed);
  EXPECT_EQ(Pending(), "Environment Variable \"Vellory2CMD\" Error - Invalid option:  /X/L");
  EXPECT_EQ(reporter.ErrorKind(), Reporter::kQuillon);
  EXPECT_TRUE(options.subdirectories);
  EXPECT_FALSE(options.lowerCase);
}

TEST_F(RunOptionsTest, FirstBadTokenStopsTheOptions) {
  const auto result = Run("C:\\Data\\*.* /S /x/-k /-K E:\\Backup \"/L\" /W");
  EXPECT_EQ(result.returnCode, 16);
  EXPECT_TRUE(result.commandLineFailed);
  EXPECT_EQ(Pending(), "Command Line Error - Invalid option:  /x/-k /-K /L /W");
  EXPECT_EQ(reporter.ErrorKind(), Reporter::kQuillon);
  EXPECT_TRUE(options.subdirectories);  // read before the error
  EXPECT_EQ(options.confirm, 1);
  EXPECT_FALSE(options.lowerCase);
}

TEST_F(RunOptionsTest, BadPresetAndBadCommandLineGiveOneFlag) {
  const auto result = Run("/X", "/Y");
  EXPECT_EQ(result.returnCode, 16);
  EXPECT_TRUE(result.commandLineFailed);
  // The first reason reported stays.
  EXPECT_EQ(Pending(), "Environment Variable \"Vellory2CMD\" Error - Invalid option:  /Y");
}

TEST_F(RunOptionsTest, PathTokens) {
  struct Case {
    const char* line;
    int count;
    std::size_t last;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"/S", 0, 0},
      {"C:\\Data /S", 1, 1},
      {"/S C:\\Data\\*.doc C:\\Mail E:\\Backup /K", 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto result = Run(c.line);
    EXPECT_EQ(result.pathTokens, c.count);
    EXPECT_EQ(result.lastPathToken, c.last);
  }
}

TEST_F(RunOptionsTest, QuotedOptionTokenInATable) {
  ArgumentTable table;
  table.entries = {"q", "\"/S/L\""};
  EXPECT_EQ(ParseRunOptions(reporter, options, table, {}).returnCode, 0);
  EXPECT_TRUE(options.subdirectories);
  EXPECT_TRUE(options.lowerCase);
}

// A delete that was to leave out the names of an unreadable list file would
// remove exactly the files meant to be kept: it does not delete.
TEST_F(RunOptionsTest, UnreadableExcludeListStopsDeleting) {
  const auto result = Run("C:\\Temp\\*.* /FM/MV /E<keep.lst");
  EXPECT_EQ(result.returnCode, 32);
  EXPECT_FALSE(result.commandLineFailed);
  EXPECT_TRUE(options.excludeListFailed);
  EXPECT_TRUE(options.copy);
  EXPECT_FALSE(options.deleteFiles);
  EXPECT_EQ(Pending(), "Exclude List File not available: <keep.lst");
}

TEST_F(RunOptionsTest, ResetKeepsLineTracksOrderOnly) {
  EXPECT_EQ(Run("/-LTO /S /O-S").returnCode, 0);
  options.ResetForRun("-s d X n");
  EngineOptions expected;
  expected.lineTracksOrder = false;
  expected.sortKeys.Clear();
  for (int key : {-6, 5, 3}) expected.sortKeys.Add(key);
  EXPECT_EQ(options, expected);
}

}  // namespace
}  // namespace v2
