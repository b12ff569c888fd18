/*
 * Checks SelectionTree, the list of directory nodes behind a drive's selection, each with its
 * text, depth, checked and expanded flags and options. The tests scan a drive's top directories,
 * expand and collapse nodes, and mark the tree from control file lines. They also write the
 * checked nodes back through the control file and read the file again. Paths in control lines use
 * "?:" for the drive letter given to each call.
 */
#include "backup/selection_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "backup_fixture.h"

namespace v2 {
namespace {

class SelectionTreeTest : public test::BackupFixture {
 protected:
  SelectionTree& Tree() { return backup_.tree; }
  // Each node becomes its text indented by depth minus one spaces, with " [x]" when checked, so a
  // whole tree compares as one vector.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const SelectionNode& n : backup_.tree.Nodes())
      texts.push_back(std::string(n.depth - 1, ' ') + n.text + (n.checked ? " [x]" : ""));
    return texts;
  }
};

TEST_F(SelectionTreeTest, ScanListsRealDirectoriesInCaseFreeOrder) {
  MakeDirs({"C:\\Beta", "C:\\alpha", "C:\\Gamma\\inner", "C:\\Prog"});
  Write("C:\\file.txt", "x");
  ASSERT_EQ(::symlink(Host("C:\\alpha").c_str(), Host("C:\\link").c_str()), 0);

  std::vector<SelectionNode> list;
  // One level is scanned and sorted without regard to case; the plain file, the symlink and
  // C:\Gamma\inner are left out, and each node takes the depth and checked flag given to the call.
  EXPECT_EQ(Tree().ScanDirectories(list, "?:\\ /ed.ini", 1, true, 'C'), 4);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].text, "C:\\alpha");
  EXPECT_EQ(list[1].text, "C:\\Beta");
  EXPECT_EQ(list[2].text, "C:\\Gamma");
  EXPECT_EQ(list[3].text, "C:\\Prog");
  EXPECT_TRUE(list[0].checked);
  EXPECT_EQ(list[0].depth, 1);
  // Nothing twice; an empty path or a drive without a root adds nothing.
  EXPECT_EQ(Tree().ScanDirectories(list, "C:", 1, false, 'C'), 0);
  EXPECT_EQ(Tree().ScanDirectories(list, "", 1, false, 'C'), 0);
  EXPECT_EQ(Tree().ScanDirectories(list, "?:\\", 1, false, 'Q'), 0);
}

TEST_F(SelectionTreeTest, ExpandCheckedNodeChecksChildrenAndCollapseRemovesThem) {
  MakeDirs({"C:\\Data\\b\\deep", "C:\\Data\\a", "C:\\Other"});
  UnsavedChanges changes;
  Tree().MarkTreeFromControlLines({}, 'C', changes);
  // With no control lines each top directory is listed unchecked and unexpanded.
  ASSERT_EQ(Texts(), (std::vector<std::string>{"C:\\Data", "C:\\Other", "C:\\Prog"}));

  Tree().Nodes()[0].checked = true;
  // Expanding a checked node inserts its two subdirectories right after it at depth 2, checked
  // like their parent.
  EXPECT_EQ(Tree().ExpandNode(0, 'C'), 2);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"C:\\Data", " C:\\Data\\a [x]", " C:\\Data\\b [x]", "C:\\Other", "C:\\Prog"}));
  EXPECT_TRUE(Tree().Nodes()[0].expanded);
  // Node 2 is C:\Data\b, which has one subdirectory.
  EXPECT_EQ(Tree().ExpandNode(2, 'C'), 1);
  // Collapsing node 0 removes the nodes under it, nested ones included: a, b and deep make 3.
  EXPECT_EQ(Tree().CollapseNode(0), 3);
  EXPECT_FALSE(Tree().Nodes()[0].expanded);
  EXPECT_EQ(Tree().Size(), 3u);
  // An index past the end removes nothing.
  EXPECT_EQ(Tree().CollapseNode(7), 0);
}

TEST_F(SelectionTreeTest, MarkFromFirstCopySection) {
  MakeDirs({"C:\\Data\\Mail\\Old", "C:\\My Docs", "C:\\Music", "C:\\Other"});
  ControlLines lines;
  // Only the first section that copies is read, here [Total Copy]: [Clean] and the later [Copy]
  // are skipped, a line with a fixed letter marks nothing, an unclosed quote is dropped without a
  // message, a trailing backslash is accepted and options after a path are kept trimmed.
  for (const char* t : {"[Clean]", "?:\\Music", "[Total Copy]", "?:\\Data\\Mail\\", "  \"?:\\My Docs\"  /ed.ini ",
                        "C:\\Other", "\"?:\\broken", "[Copy]", "?:\\Other"})
    lines.push_back(MakeControlLine(t));
  UnsavedChanges changes;
  changes.selection = true;
  Tree().MarkTreeFromControlLines(lines, 'C', changes);
  // Marking from the lines clears the unsaved-selection flag.
  EXPECT_FALSE(changes.selection);
  // Mail sits under C:\Data, so marking expands its parent to show it.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"C:\\Data", " C:\\Data\\Mail [x]", "C:\\Music", "C:\\My Docs [x]",
                                               "C:\\Other", "C:\\Prog"}));
  EXPECT_EQ(Tree().Nodes()[3].options, "/ed.ini");
  EXPECT_EQ(Pending(), "");
}

TEST_F(SelectionTreeTest, SaveFromSelectionReadsBackTheSame) {
  MakeDirs({"C:\\Data\\Mail", "C:\\Data\\Photos", "C:\\My Docs", "C:\\Backups"});
  // The allowed drive strings are short here; read back they come padded with '-' to 26 letters.
  Control().Allowed().source = "--C";
  Control().Allowed().backup = "----EFG";
  Control().Allowed().multiple = "-----FG";
  UnsavedChanges changes;
  Tree().MarkTreeFromControlLines({}, 'C', changes);
  ASSERT_EQ(Tree().Find("c:\\data"), 1u);
  Tree().Nodes()[1].checked = true;  // C:\Data, expanded below: its subdirectories come up checked
  Tree().ExpandNode(1, 'C');
  Tree().Nodes()[*Tree().Find("C:\\My Docs")].checked = true;
  Tree().Nodes()[*Tree().Find("C:\\My Docs")].options = "\"/ed.ini\"";

  // Checked nodes are written as quoted "?:" lines; C:\Data is expanded, so its checked children
  // stand for it and its own line is not written, and the control file's own directory C:\Backups
  // gets a line with fixed options.
  ASSERT_EQ(Control().WriteControlFile({}, &Tree(), "C:\\Backups\\sel.ini", 'C'), 0);
  const std::string text = Read("C:\\Backups\\sel.ini");
  EXPECT_NE(text.find("\r\n\r\n\"?:\\Data\\Mail\"\r\n\"?:\\Data\\Photos\"\r\n\"?:\\My Docs\" \"/ed.ini\"\r\n\r\n"
                      "\"?:\\Backups\" \"/ed.ini\" \"/evellory*.ini\" \"/evellory2.ini\"\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("\"?:\\Data\"\r\n"), std::string::npos);

  // Read back: same summary, and the tree marked from the new file.
  EXPECT_EQ(Control().IsControlFile("C:\\Backups\\sel.ini", 'C'), 1);
  EXPECT_EQ(Control().Header(), "*** Source Files to Backup Control Program Mo 1/2/26 3:04:05 ***");
  EXPECT_EQ(Control().Allowed().source, "--C-----------------------");
  EXPECT_EQ(Control().Allowed().backup, "----EFG-------------------");
  EXPECT_EQ(Control().Allowed().multiple, "-----FG-------------------");
  for (Action a : {kMake, kTotal, kCopy, kDelete}) EXPECT_EQ(Control().LinesPresent(a), 0) << a;
  EXPECT_EQ(Control().LinesPresent(kClean), -1);
  // Re-marked from the file, C:\Backups now shows checked as a selected line.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"C:\\Backups [x]", "C:\\Data", " C:\\Data\\Mail [x]",
                                               " C:\\Data\\Photos [x]", "C:\\My Docs [x]", "C:\\Prog"}));

  // Saved again from the re-marked tree, the control directory is now a
  // selected line and gets no second own-directory line.
  Tree().Nodes()[3].checked = false;
  ASSERT_EQ(Control().WriteControlFile(ControlLines(Control().Lines()), &Tree(), "C:\\Backups\\sel.ini", 'C'), 0);
  const std::string again = Read("C:\\Backups\\sel.ini");
  // The selection is written under one heading for the four actions; after its first blank line
  // come the path lines, now with C:\Backups first in sorted order and written once.
  const std::string section = again.substr(again.find("[Total Mkdir Copy Delete]"));
  EXPECT_EQ(section.substr(section.find("\r\n\r\n") + 4),
            "\"?:\\Backups\" \"/ed.ini\" \"/evellory*.ini\" \"/evellory2.ini\"\r\n\"?:\\Data\\Mail\"\r\n"
            "\"?:\\My Docs\" \"/ed.ini\"\r\n\r\n");
}

TEST_F(SelectionTreeTest, SelectionRewritesEveryActionSectionOfAnExistingFile) {
  MakeDirs({"C:\\A", "C:\\B", "C:\\ctl"});
  // The file holds a copy section with a carg line, a delete section, a Clean section and an
  // unknown [Mine] section.
  Write("C:\\ctl\\two.ini",
        "[D.EXE]\n\"?:\\ctl\\d.exe\"\n[Header]\nh\n[Allowed Drives]\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
        "[Clean]\n?:\\x\\*.tmp\n[Copy]\ncarg=/fm/a-s/cp/s/e\n?:\\A\n[Delete]\n?:\\B\n[Mine]\nkeep me\n");
  ASSERT_GT(Control().LoadControlLines("C:\\ctl\\two.ini"), 0);
  UnsavedChanges changes;
  // Marking from the first copy section checks C:\A; C:\B is then checked by hand.
  Tree().MarkTreeFromControlLines(Control().Lines(), 'C', changes);
  Tree().Nodes()[*Tree().Find("C:\\B")].checked = true;
  ASSERT_EQ(Control().WriteControlFile(ControlLines(Control().Lines()), &Tree(), "C:\\ctl\\two.ini", 'C'), 0);
  const std::string text = Read("C:\\ctl\\two.ini");
  const std::string rewritten =
      "REM May be mixed Non-System Directory or File Specifications\r\nREM carg=/fm/a-s/cp/s/rs/nf/e\r\n"
      "REM darg=/fm/a-s/del/s/rs/nm/e\r\n"
      "REM To use carg/darg, copy to a new line before the desired command. Multiple carg/darg allowed.\r\n"
      "REM carg/darg are cleared after a file save from the Select Directories Dialog.\r\n\r\n"
      "\"?:\\A\"\r\n\"?:\\B\"\r\n\r\n";
  // The Copy and Delete sections are each replaced by the same REM block and the two paths, the
  // old carg line is gone, and the Clean line and the [Mine] section are kept.
  EXPECT_NE(text.find("[Copy]\r\n" + rewritten + "[Delete]\r\n" + rewritten + "[Mine]\r\nkeep me\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("carg=/fm/a-s/cp/s/e"), std::string::npos);
  EXPECT_NE(text.find("?:\\x\\*.tmp"), std::string::npos);
}

}  // namespace
}  // namespace v2
