// Flow commands embedded in tagged files and the tracking lines they write.

#include <filesystem>
#include <string>
#include <vector>

#include "tagged/tagged_fixture.h"

namespace v2 {
namespace {

using Lines = std::vector<std::string>;
using FlowTest = test::TaggedFileTest;

// The location suffix of an error on a line of C:\flow.txt.
std::string At(int line) { return " at line " + std::to_string(line) + " in \"C:\\flow.txt\""; }

TEST_F(FlowTest, CallReturnGotoAndTrackingInOrder) {
  WriteLines("flow.txt", {"F_FILE=N", ":start", "FCALL data", "FGOTO end+1", "skipped", ":data", "d7", "d8", "d9",
                          "d10", "FRETURN", "skipped", ":end", "F_FILE=F"});
  const Run run = RunAll("<C:\\flow.txt");
  EXPECT_EQ(run.result, 0) << Pending();
  EXPECT_EQ(run.lines, (Lines{"", "", "d7", "d8", "d9", "d10", ""}));
  EXPECT_EQ(TrackingText(),
            "//File_Tracking_file\r\n"
            "//Mo 1/1/80 12:00:00 AM Tagged File Spec: \"C:\\flow.txt\": Lines 1 to 14\r\n"
            "t=0.000s Line 1: File_File=N\r\n"
            "t=0.000s Line 2: FileText: \r\n"
            "t=0.000s Line 3: FileCall data\r\n"
            "t=0.000s Line 6: FileText: \r\n"
            "t=0.000s Line 7: FileText: d7\r\n"
            "t=0.000s Line 8: FileText: d8\r\n"
            "t=0.000s Line 9: FileText: d9\r\n"
            "t=0.000s Line 10: FileText: d10\r\n"
            "t=0.000s Line 11: FileReturn\r\n"
            "t=0.000s Line 4: FileGoto end+1\r\n"
            "t=0.000s Line 14: File_File=F\r\n");
  EXPECT_FALSE(tracking_.On());
}

TEST_F(FlowTest, Runs) {
  const struct {
    Lines file;
    // With "=2", a file ending in a loop delivers a a b twice because the count restarts on each
    // pass. With "=3", FSTOP still ends the whole reference after one pass.
    const char* reference;  // to C:\flow.txt
    Lines delivered;
    std::string message;  // empty: the run succeeds
  } cases[] = {
      // Loops
      {{"a", "b", "FLOOP 0 3 1", "c"}, "", {"a", "b", "a", "b", "a", "b", "c"}, ""},
      {{"a", "b", "FILELOOP[2]=2 .-2", "c"}, "", {"a", "b", "a", "b", "c"}, ""},
      {{":top a", "floop3 = 2 top", "c"}, "", {"a", "a", "c"}, ""},
      {{"a", "FLOOP 0 1 1", "c"}, "", {"a", "c"}, ""},
      {{"a", "b", "FLOOP 1 2 .-1", "FLOOP 0 2 1", "c"}, "", {"a", "b", "b", "a", "b", "b", "c"}, ""},
      {{"a", "FLOOP 0 2 1"}, "", {"a", "a", ""}, ""},
      {{"a", "FLOOP 0 2 1", "b"}, "=2", {"a", "a", "b", "a", "a", "b"}, ""},
      {{"a", "FLOOP 0 0 1"}, "", {"a"}, "Invalid FileLoop Count (Minimum 1): 0" + At(2)},
      {{"a", "FLOOP 0 -2 1"}, "", {"a"}, "Invalid FileLoop Count (Minimum 1): -2" + At(2)},
      {{"a", "FLOOP 4 2 1"}, "", {"a"}, "Invalid FileLoop Number (0 - 3): 4" + At(2)},
      {{"a", "FLOOP 0 2"}, "", {"a"}, "Missing Reference Line" + At(2)},
      // Jumps
      {{"FGOTO .+3", "b", "FSTOP", "FGOTO .-2"}, "", {"b", ""}, ""},
      {{"FGOTO 3 // on to 3", "b", "c"}, "", {"c"}, ""},
      {{"FGOTO 0x3", "b", "c"}, "", {"c"}, ""},
      {{"FGOTO 3;", "b", "c"}, "", {}, "Invalid Reference Line Format at \";\"" + At(1)},
      {{"FGOTO x3", "b", "c"}, "", {}, "Tag Not Found: x3"},
      {{"FGOTO _x", "b", "c"}, "", {}, "Invalid Line #: 0: "},
      {{"FGOTO .", "b"}, "", {}, "Invalid Reference Line Format at \".\"" + At(1)},
      {{"FGOTO @", "b"}, "", {}, "Invalid Reference Line Format at \"@\"" + At(1)},
      {{"a", "b", "FGOTO 1", "d"}, "@2:4", {"b"}, "Invalid Reference Line Number (2 - 4): 1" + At(3)},
      {{"FGOTO 5", "b"}, "", {}, "Invalid Reference Line Number (1 - 2): 5" + At(1)},
      {{"FGOTO 9223372036854775807", "b"}, "", {}, "Invalid Reference Line Number (1 - 2): 2147483647" + At(1)},
      {{"FGOTO .+2147483647", "b"}, "", {}, "Invalid Reference Line Number (1 - 2): 2147483648" + At(1)},
      // Calls
      {{"FCALL 4", "b", "FSTOP", "sub", "FRETURN"}, "", {"sub", "b", ""}, ""},
      {{"FCALL 2", "FCALL 3", "FCALL 4", "FCALL 5", "FCALL 6", "x"},
       "",
       {},
       "FileCall Maximum Nesting Exceeded (4 Max)" + At(5)},
      {{"FCALL 3", "FSTOP", "FCALL 5", "FRETURN", "FCALL 7", "FRETURN", "FCALL 9", "FRETURN", "x", "FRETURN"},
       "",
       {"x", ""},
       ""},
      {{"a", "FRETURN"}, "", {"a"}, "Too many FileReturn commands" + At(2)},
      {{"FCALL 3", "FSTOP", "FRETURN;"}, "", {}, "Invalid Reference Line Format at \";\"" + At(3)},
      {{"FCALL 3", "FSTOP", "FRETURN )"}, "", {}, "Invalid Reference Line Format at \")\"" + At(3)},
      {{"FGOTO 3", "FRETURN", "FCALL 2"}, "", {}, "Invalid Reference Line Number (1 - 3): 4" + At(2)},
      // Stop and abort
      {{"a", "FSTOP", "b"}, "", {"a", ""}, ""},
      {{"a", "filestop; whatever", "b"}, "", {"a", ""}, ""},
      {{"a", "FSTOP"}, "=3", {"a", ""}, ""},
      {{"a", "FABORT", "b"}, "", {"a"}, "FileAbort - Execution Terminated" + At(2)},
      {{"a", ":t FILEABORT)", "b"}, "", {"a"}, "FileAbort - Execution Terminated" + At(2)},
      // Words that only look like commands are data lines
      {{"File=abc", "FILES", "FCALL", "Fstopper", "FGOTO3", "F_FILEN", "f"},
       "",
       {"File=abc", "FILES", "FCALL", "Fstopper", "FGOTO3", "F_FILEN", "f"},
       ""},
      // F_FILE
      {{"F_FILE=X", "b"}, "", {}, "File_File specifier: (N, T, F): \"X\"" + At(1)},
      {{"FILE_FILE", "b"}, "", {"FILE_FILE", "b"}, ""},
      {{"F_FILE =", "b"}, "", {}, "File_File specifier: (N, T, F): \"\"" + At(1)},
      {{"F_FILE=T x", "b"}, "", {}, "Invalid File_File Format: \"x\"" + At(1)},
      {{"a", "F_FILE F"}, "", {"a", ""}, ""},
  };
  // The reporter is emptied first so that a message from an earlier case can't still be pending.
  for (const auto& c : cases) {
    reporter.Discard();
    WriteLines("flow.txt", c.file);
    const Run run = RunAll(std::string("<C:\\flow.txt") + c.reference);
    const std::string where = c.file.front() + " / " + c.reference;
    EXPECT_EQ(run.result, c.message.empty() ? 0 : -1) << where;
    EXPECT_EQ(run.lines, c.delivered) << where;
    EXPECT_EQ(Pending(), c.message) << where;
    // A failing case still delivers the lines before the error, and its message is filed as a
    // tagged-file error.
    if (!c.message.empty()) {
      EXPECT_EQ(reporter.ErrorKind(), Reporter::kTaggedFile) << where;
    }
  }
  EXPECT_FALSE(tracking_.On()) << "a malformed F_FILE switches nothing";
}

TEST_F(FlowTest, CommandsOutsideTaggedFileFail) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"FABORT", "FileAbort Valid only in <File Mode"},
      {"FCALL 3", "FileCall Valid only in <File Mode"},
      {"filegoto 3", "FileGoto Valid only in <File Mode"},
      {"FLOOP 0 2 1", "FileLoop Valid only in <File Mode"},
      {"FRETURN", "FileReturn Valid only in <File Mode"},
      {"FSTOP", "FileStop Valid only in <File Mode"},
      {"F_FILE=T", "File_File Output File Valid only in <File Mode"},
  };
  for (const auto& c : cases) {
    reporter.Discard();
    const Run run = RunAll(c.text);
    EXPECT_EQ(run.result, -1) << c.text;
    EXPECT_EQ(Pending(), c.message);
  }
  EXPECT_FALSE(tracking_.On());
}

TEST_F(FlowTest, FreshTrackingFileTwiceInOneRun) {
  WriteLines("flow.txt", {"F_FILE=N", "a", "F_FILE = n", "b", "F_FILE=F"});
  const Run run = RunAll("<C:\\flow.txt");
  EXPECT_EQ(run.lines, (Lines{"a", "b", ""}));
  EXPECT_EQ(TrackingText(),
            "//File_Tracking_file\r\n"
            "//Mo 1/1/80 12:00:00 AM Tagged File Spec: \"C:\\flow.txt\": Lines 1 to 5\r\n"
            "t=0.000s Line 3: File_File=N\r\n"
            "t=0.000s Line 4: FileText: b\r\n"
            "t=0.000s Line 5: File_File=F\r\n");
}

// Switching tracking off when it was never on does not create the tracking file.
TEST_F(FlowTest, StoppingWhenOffWritesNothing) {
  WriteLines("flow.txt", {"F_FILE=F", "a"});
  EXPECT_EQ(RunAll("<C:\\flow.txt").lines, (Lines{"a"}));
  EXPECT_FALSE(std::filesystem::exists(tracking_.Path()));
}

TEST_F(FlowTest, AppendModeKeepsEarlierRunsAndWritesSpecLineOnNewFile) {
  WriteLines("one.txt", {"F_FILE=T", "a"});
  WriteLines("two.txt", {"b", "F_FILE=F"});
  RunAll("<C:\\one.txt");
  clock_.Advance(1500);
  RunAll("<C:\\one.txt@2");  // same file: no new spec line
  clock_.Advance(20);
  RunAll("<C:\\two.txt");
  EXPECT_EQ(TrackingText(),
            "//Mo 1/1/80 12:00:00 AM Tagged File Spec: \"C:\\one.txt\": Lines 1 to 2\r\n"
            "t=0.000s Line 1: File_File=T\r\n"
            "t=0.000s Line 2: FileText: a\r\n"
            "t=1.500s Line 2: FileText: a\r\n"
            "//Mo 1/1/80 12:00:00 AM Tagged File Spec: \"C:\\two.txt\": Lines 1 to 2\r\n"
            "t=0.020s Line 1: FileText: b\r\n"
            "t=0.000s Line 2: File_File=F\r\n");
}

TEST_F(FlowTest, TrackingFailureFailsTheRun) {
  // A path under directories that don't exist can't be opened, and that fails the run with the
  // path named in the message.
  tracking_.SetPath(dir_.Path() + "/missing/dir/track.txt");
  WriteLines("flow.txt", {"F_FILE=T", "a"});
  EXPECT_EQ(RunAll("<C:\\flow.txt").result, -1);
  EXPECT_EQ(Pending(), "Unable to open File Tracking file: \"" + tracking_.Path() + "\"");
}

TEST_F(FlowTest, EndlessJumpsCanBeCancelled) {
  WriteLines("flow.txt", {"a", "FGOTO 3", "FGOTO 2"});
  int polls = 0;
  tagged_.SetCancelCheck([&polls] { return ++polls == 1000; });
  const Run run = RunAll("<C:\\flow.txt");
  EXPECT_EQ(run.lines, (Lines{"a"}));
  EXPECT_EQ(Pending(), "Tagged File Cancelled" + At(3));
  EXPECT_EQ(polls, 1000);
}

// ProcessLine replaces a flow command with the text of the line it leads to, and sets the flag
// only when the command itself produced the text.
TEST_F(FlowTest, OutFlagTellsWhetherTheTextCameFromACommand) {
  WriteLines("flow.txt", {"FGOTO 3", "b", "c", "FSTOP"});
  TaggedFileContext context;
  ASSERT_EQ(tagged_.Open("<C:\\flow.txt", context), 0);
  std::string line;
  bool flowCommand = true;
  ASSERT_TRUE(tagged_.ReadLine(context, line));
  ASSERT_TRUE(tagged_.ProcessLine(context, line, flowCommand));
  EXPECT_EQ(line, "c");
  EXPECT_FALSE(flowCommand);
  context.currentLine = 4;
  ASSERT_TRUE(tagged_.ReadLine(context, line));
  ASSERT_TRUE(tagged_.ProcessLine(context, line, flowCommand));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(flowCommand);
  EXPECT_EQ(context.count, 0);
}

}  // namespace
}  // namespace v2
