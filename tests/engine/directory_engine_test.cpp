/*
 * Runs whole command lines through the engine fixture on a temporary tree whose c and e
 * directories appear as drives C: and E:. Results are checked by return code, first message,
 * counts line, item flags and reference listing. Listed() shows each directory's header in
 * brackets followed by its entries' names. Settings made on engine_, such as the sort order or the
 * exclude list reader, stay in force for the runs that follow.
 */
#include "engine/directory_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/exclude_list_file.h"
#include "engine_fixture.h"
#include "settings/date_time_format.h"
#include "tagged/tagged_file.h"
#include "tagged/tracking_file.h"

namespace v2::test {
namespace {

// The pattern matches without regard to case ("*.DOC" finds .doc files), while the header keeps
// the spec as typed.
TEST_F(EngineRunTest, SpecsFiltersAndSizes) {
  File("c/d/small.doc", "12");
  File("c/d/big.doc", "1234567890");
  File("c/d/note.txt", "1");
  File("c/d/sub/deep.doc", "1234");
  EXPECT_EQ(Run("C:\\d\\*.DOC"), 0);
  EXPECT_EQ(Listed(), "[C:\\d\\*.DOC] big.doc small.doc");
  // "-S" orders by size, largest first; it stays in force for the later runs of this test.
  engine_->SetSortOrder("-S");
  EXPECT_EQ(Run("C:\\d\\*.doc /S"), 0);
  EXPECT_EQ(Listed(), "[C:\\d\\*.doc] big.doc small.doc [C:\\d\\sub\\*.doc] deep.doc");
  // /S1 removes the directories from the listing; the walk still descends.
  EXPECT_EQ(Run("C:\\d /S /S1"), 0);
  EXPECT_EQ(Listed(), "[C:\\d\\*.*] big.doc small.doc note.txt [C:\\d\\sub\\*.*] deep.doc");
  // A directory matching the pattern's name part is listed whole under /S.
  File("c/d/sub.txt");
  EXPECT_EQ(Run("C:\\d\\sub.* /S"), 0);
  EXPECT_EQ(Listed(), "[C:\\d\\sub.*] sub.txt sub [C:\\d\\sub\\*.*] deep.doc");
  // A wildcard name part names no directory: a directory literally called "*"
  // or "?" is walked with the pattern like any other, never listed whole.
  File("c/w/*/keep.txt");
  File("c/w/*/old.obj");
  File("c/w/?/keep.txt");
  // The directory named "*" is walked with *.obj and yields old.obj; the one named "?" holds no
  // match for "?.txt", so that run finds nothing and returns 1.
  EXPECT_EQ(Run("C:\\w\\*.obj /S"), 0);
  EXPECT_EQ(Listed(), "[C:\\w\\*\\*.obj] old.obj");
  EXPECT_EQ(Run("C:\\w\\?.txt /S"), 1);
  EXPECT_EQ(Run("C:\\d\\note.txt"), 0);
  EXPECT_EQ(Listed(), "[C:\\d\\note.txt] note.txt") << "a file spec names one file";
}

TEST_F(EngineRunTest, ReturnCodesAndPathErrors) {
  File("c/src/a.txt");
  struct Case {
    const char* line;
    int code;
    const char* message;  // "" for none
  };
  // Codes seen here: 0 found, 1 nothing found, 2 drive not ready, 16 command line error, 32
  // invalid path, 64 invalid drive, 426 for /VER; a wildcard inside a directory part is an invalid
  // path.
  const Case cases[] = {
      {"C:\\src", 0, ""},
      {"C:\\src\\*.zzz", 1, ""},
      {"C:\\no\\such\\x", 32, "Invalid Path: File Spec: \"C:\\no\\such\\x\""},
      {"C:\\s*c\\a.txt", 32, "Invalid Path: File Spec: \"C:\\s*c\\a.txt\""},
      {"Q:\\x", 64, "Invalid Drive: File Spec: \"Q:\\x\""},
      {"1:\\x", 64, "Invalid Drive: File Spec: \"1:\\x\""},
      {"F:\\x", 2, "Drive Not Ready: File Spec: \"F:\\x\""},
      {"Q:\\x C:\\src\\a.txt", 64, "Invalid Drive: File Spec: \"Q:\\x\""},
      {"/VER C:\\src", 426, ""},
      {"C:\\src /zz /S", 16, "Command Line Error - Invalid option:  /zz /S"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), c.code) << c.line;
    if (*c.message) {
      ASSERT_FALSE(messages_.empty()) << c.line;
      EXPECT_EQ(messages_[0], c.message);
    } else {
      EXPECT_TRUE(messages_.empty()) << c.line << ": " << messages_[0];
    }
  }
  // /VER alone lists nothing and leaves no counts line; an invalid drive still ends with "File Not
  // Found!".
  EXPECT_EQ(Run("/VER"), 426);
  EXPECT_TRUE(engine_->Items().Empty());
  EXPECT_EQ(engine_->CountsLine(), "");
  EXPECT_EQ(Run("/zz"), 16);
  EXPECT_EQ(engine_->CountsLine(), "") << "an invalid option alone writes no counts line";
  EXPECT_EQ(Run("Q:\\x"), 64);
  EXPECT_EQ(engine_->CountsLine(), "File Not Found!");
}

// The wording follows the options: /S, /TS or /RS add "Subdirectories Included", /PS adds "Path
// Included".
TEST_F(EngineRunTest, FileNotFoundForms) {
  Dir("c/empty");
  const struct {
    const char* line;
    const char* counts;
  } cases[] = {
      {"C:\\empty", "File Not Found!"},
      {"C:\\empty /S", "File Not Found: Subdirectories Included!"},
      {"C:\\empty /TS", "File Not Found: Subdirectories Included!"},
      {"C:\\empty E:\\ /RS/NF", "File Not Found: Subdirectories Included!"},
      {"C:\\empty\\*.x /PS", "File Not Found: Path Included!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), 1) << c.line;
    EXPECT_EQ(engine_->CountsLine(), c.counts) << c.line;
  }
}

// With no path token the current directory is listed as *.*, and each item comes with both
// selected flags; a bare drive or a relative path is resolved against the current directory.
TEST_F(EngineRunTest, NoPathTokenListsTheCurrentDirectory) {
  File("c/here/one.txt");
  ASSERT_EQ(files_->SetCurrentDirectory("C:\\here"), 0);
  EXPECT_EQ(Run("/B"), 0);
  EXPECT_EQ(Listed(), "[C:\\here\\*.*] one.txt");
  EXPECT_EQ(engine_->Items()[1].flags, kItemSelected | kItemSelected2) << "bare listings come selected";
  EXPECT_EQ(Run("C:"), 0) << "a bare drive is its current directory";
  EXPECT_EQ(Listed(), "[C:\\here\\*.*] one.txt");
  EXPECT_EQ(Run("..\\here\\"), 0);
  EXPECT_EQ(Listed(), "[C:\\here\\*.*] one.txt");
}

// Reference checks come in this order of cases: a copy needs a source, /NF needs a reference
// directory, a file is no directory, an unknown drive gives 64, and 8.3 names refuse a copy with
// 16.
TEST_F(EngineRunTest, ReferencePathChoiceAndChecks) {
  File("c/src/a.txt");
  File("e/bak/a.txt");
  EXPECT_EQ(Run("/FM/CP"), 32);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Command Line Error - Too few Paths: Source [drive:][path] not specified for Copy To Path!");
  EXPECT_EQ(Run("/NF"), 32);
  EXPECT_EQ(messages_[0], "Invalid Directory: Reference Directory: \"\"");
  EXPECT_EQ(Run("C:\\src E:\\bak\\a.txt /NF"), 32);
  EXPECT_EQ(messages_[0], "Invalid Directory: Reference Directory: \"E:\\bak\\a.txt\"");
  EXPECT_EQ(Run("C:\\src Q:\\bak /FM/CP/NF"), 64);
  EXPECT_EQ(messages_[0], "Invalid Drive: Reference/Copy To Directory: \"Q:\\bak\"");
  EXPECT_EQ(Run("C:\\src E:\\bak /FM/CP/AN"), 16);
  EXPECT_EQ(messages_[0], "Copy with Alternate 8.3 names Not Allowed!");

  // One path token compares with the current directory.
  ASSERT_EQ(files_->SetCurrentDirectory("E:\\bak"), 0);
  EXPECT_EQ(Run("C:\\src /M"), 0);
  EXPECT_EQ(Listed(), "[C:\\src\\*.*] a.txt");
  // With one path token and /M the current directory, E:\bak\, is the reference; its list holds
  // its header and a.txt.
  EXPECT_EQ(engine_->ReferenceRoot()->directory, "E:\\bak\\");
  ASSERT_EQ(engine_->ReferenceItems().Size(), 2u) << "the reference listing: its header and a.txt";
  EXPECT_EQ(engine_->ReferenceHeader(engine_->ReferenceItems()[0]), "E:\\bak\\*.*  (Reference/Copy To)");
  EXPECT_EQ(Run("C:\\src E:\\bak /M/DR"), 0);
  EXPECT_EQ(engine_->ReferenceItems().Size(), 2u);
}

TEST_F(EngineRunTest, OperationsMarkTheirItemsAndDeleteListsADirectoryAfterItsContents) {
  File("c/src/a.txt");
  File("c/src/sub/b.txt");
  Dir("e/bak");
  EXPECT_EQ(Run("C:\\src E:\\bak /FM/CP/S/RS/NF"), 0);
  EXPECT_EQ(Listed(), "[C:\\src\\*.*] sub a.txt [C:\\src\\sub\\*.*] b.txt");
  const EngineItemList& items = engine_->Items();
  // Entry 2 is a.txt after the header and sub; entry 4, b.txt, maps onto the same relative path
  // below E:\bak.
  EXPECT_EQ(items[2].flags, kItemSelected | kItemSelected2 | kItemCopy);
  EXPECT_EQ(items.SourcePath(items[4]), "C:\\src\\sub\\b.txt");
  EXPECT_EQ(items.TargetPath(items[4]), "E:\\bak\\sub\\b.txt");
  EXPECT_EQ(engine_->Counters().bytesNeeded, 2 * engine_->Counters().allocatedBytes / 2);

  EXPECT_EQ(Run("E:\\bak C:\\src /FM/DEL/S/RS/NM/IDD"), 1) << "the backup holds nothing";
  File("e/bak/gone.txt");
  File("e/bak/old/z.txt");
  EXPECT_EQ(Run("E:\\bak C:\\src /FM/DEL/S/RS/NM/IDD"), 0);
  // The source has "." and ".." as well: only the directory without a source
  // counterpart lists itself, after its contents.
  EXPECT_EQ(Listed(), "[E:\\bak\\*.*] old gone.txt [E:\\bak\\old\\*.*] .. z.txt .");
  // items still refers to the engine's list, now holding the delete run, where entry 2 is
  // gone.txt.
  EXPECT_EQ(items[2].flags, kItemSelected | kItemSelected2 | kItemDelete);
}

// /KF leaves confirm at 0 when nothing is found and sets 2 when something is; a busy engine
// refuses with 16 and keeps the previous value.
TEST_F(EngineRunTest, ConfirmOnlyWhenFoundAndCancel) {
  File("c/src/a.txt");
  Run("C:\\src\\*.none /KF");
  EXPECT_EQ(engine_->Options().confirm, 0);
  Run("C:\\src /KF");
  EXPECT_EQ(engine_->Options().confirm, 2);

  engine_->SetBusyState(kEngineAction);
  EXPECT_EQ(Run("C:\\ /S"), 16) << "one run at a time";
  EXPECT_EQ(engine_->Options().confirm, 2);
  engine_->SetBusyState(kEngineIdle);

  // With ui_.after at 0 the run ends with -1, its last message naming the cancelled line, and the
  // engine is back to idle.
  ui_.after = 0;
  EXPECT_EQ(Run("C:\\ /S"), -1);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "CANCELLED: C:\\ /S");
  EXPECT_EQ(engine_->BusyState(), kEngineIdle);
}

// Each list line gives one spec: comment and blank lines are skipped, quotes group a name, size,
// attribute and date fields and trailing comments are dropped, and only the name part is kept.
TEST_F(EngineRunTest, ExcludeListFilesGiveOneSpecPerLine) {
  File("c/w/keep.txt");
  File("c/w/drop one.txt");
  File("c/w/old.bak");
  File("c/w/listed.txt");
  tmp_.WriteFile("c/list.txt",
                 "// names to leave out\n"
                 "\"C:\\w\\drop one.txt\"   12 [...A.......] 01-01-2024 12:00:00\n"
                 "  *.bak   // backups\n"
                 "\n"
                 "C:\\w\\listed.txt 5\n");
  DateTimeFormat dateTime;
  TrackingFile tracking(reporter, clock_, dateTime);
  TaggedFile tagged(reporter, *files_, tracking);
  ExcludeListFileReader reader(reporter, tagged);
  engine_->SetExcludeListReader(&reader);
  EXPECT_EQ(Run("C:\\w \"/E<C:\\list.txt\""), 0);
  EXPECT_EQ(Listed(), "[C:\\w\\*.*] keep.txt");
  EXPECT_EQ(engine_->Options().excludes.Specs(), (std::vector<std::string>{"drop one.txt", "*.bak", "listed.txt"}));
  EXPECT_EQ(Run("C:\\w \"/E<C:\\list.txt@3:3\""), 0);
  EXPECT_EQ(Listed(), "[C:\\w\\*.*] drop one.txt keep.txt listed.txt");

  // A list that cannot be read never lets a delete act on the names it
  // should have left out.
  EXPECT_EQ(Run("C:\\w /FM/DEL \"/E<C:\\missing.txt\""), 32);
  EXPECT_FALSE(engine_->Options().deleteFiles);
  EXPECT_EQ(engine_->Items()[1].flags & kItemDelete, 0u);
}

}  // namespace
}  // namespace v2::test

namespace v2::test {
namespace {

// With /PS each PATH directory is searched as its drive path; "/nowhere" is passed over, and
// C:\src, both the spec directory and on PATH, is read once.
TEST_F(EngineRunTest, PathSearchAndShortNames) {
  File("c/src/tool.sh");
  File("c/bin/tool.sh");
  File("c/bin/other.txt");
  const char* saved = std::getenv("PATH");
  const std::string path = saved ? saved : "";
  ::setenv("PATH", (tmp_.Path() + "/c/src:/nowhere:" + tmp_.Path() + "/c/bin").c_str(), 1);
  const int code = Run("C:\\src\\*.sh /PS");
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Listed(), "[C:\\src\\*.sh] tool.sh [C:\\bin\\*.sh] tool.sh") << "the source directory is not read twice";

  File("c/names/A Long File Name.text");
  File("c/names/short.txt");
  EXPECT_EQ(Run("C:\\names /AN"), 0);
  // /AN shows a long name by its 8.3 form, "ALONGF~1.TEX"; a name already short stays as it is.
  EXPECT_EQ(Listed(), "[C:\\names\\*.*] ALONGF~1.TEX short.txt");
}

}  // namespace
}  // namespace v2::test
