// Select Backup Directories: the lazy tree with check boxes, marked from the
// first Copy section, and saves that rewrite every action section.

#include <unistd.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

#include "dialog_support.h"
#include "dialogs/select_directories_dialog.h"

using namespace v2;
using namespace v2::test;

// Each slot builds its own GuiFixture and dialog, so no tree, control file or answer set carries
// over from one test to the next.
class SelectDirectoriesTest : public QObject {
  Q_OBJECT

 private slots:
  void checkingThenExpandingChecksTheSubdirectories();
  void onlyTheFirstCopySectionMarksButASaveRewritesBoth();
  void withoutAControlFileNothingIsCheckedAndSaveAsksForAName();
  void extraOptionsSurviveASave();
  void linksAndSystemEntriesAreNeverShown();
  void checkingAnOpenDirectoryChecksWhatItHolds();
  void cancelDropsTheChanges();
  void onlyWhatIsOpenedIsScanned();
};

namespace {

// Maps a file name to its host path in the fixture's C:\ctl directory; the fixture serves drive C
// from "<temp>/c", which is why a target built here is later reported as C:\ctl\fresh.ini.
std::string ControlPath(const GuiFixture& f, const std::string& name = "mine.ini") {
  return f.dir.Path() + "/c/ctl/" + name;
}

void WriteControl(GuiFixture& f, const std::string& body) {
  // The body is appended after fixed D.EXE and Header sections with CRLF line ends, which Section
  // below depends on; the file is then loaded as the control file, and SetControlFile is expected
  // to return 1.
  f.dir.WriteFile("c/ctl/mine.ini", "[D.EXE]\r\n\"?:\\ctl\"\r\n\r\n[Header]\r\nNightly\r\n\r\n" + body);
  QCOMPARE(f.session->Backup().commands.SetControlFile(GuiFixture::kControlFile), 1);
}

// C:\Data holds Mail, Photos and a hidden .cache.
void MakeTree(GuiFixture& f) {
  // Mail is not made here: GuiFixture already holds C:\Data\Mail and C:\ctl, which is why C: later
  // shows three children.
  f.dir.MakeDir("c/Data/Photos");
  f.dir.MakeDir("c/Data/.cache");
  f.dir.MakeDir("c/Other");
}

// One pass of the event loop, so the work started by setExpanded or setCheckState has run before
// the assertions look at the tree.
void Settle() { QCoreApplication::processEvents(); }

// A null result means the path has no item yet, which the tests use to show that a directory was
// never scanned or was dropped again.
QTreeWidgetItem* Item(SelectDirectoriesDialog& dialog, const char* path) { return dialog.ItemOf(QString(path)); }

// A path with no item counts as unchecked.
bool Checked(SelectDirectoriesDialog& dialog, const char* path) {
  QTreeWidgetItem* item = Item(dialog, path);
  return item != nullptr && item->checkState(0) == Qt::Checked;
}

// The directory lines of the section that begins with `heading`.
std::vector<std::string> Section(const std::string& text, const std::string& heading) {
  std::vector<std::string> lines;
  // The heading must fill a whole line, and only its first occurrence is read; after the match
  // `at` moves past the heading and its CRLF.
  std::size_t at = text.find(heading + "\r\n");
  if (at == std::string::npos) return lines;
  at += heading.size() + 2;
  // Reading stops at the next line that begins with '[', the next section, or at the end of the
  // text.
  while (at < text.size() && text[at] != '[') {
    const std::size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    // Only directory lines starting with "?", quoted or not, are kept; e.g.
    // "[Copy]\r\n\"?:\\Other\"\r\n\r\n[Copy Delete]" gives just {"\"?:\\Other\""}, the blank line
    // being skipped.
    if (line.rfind("\"?", 0) == 0 || line.rfind("?", 0) == 0) lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

}  // namespace

void SelectDirectoriesTest::checkingThenExpandingChecksTheSubdirectories() {
  GuiFixture f;
  MakeTree(f);
  WriteControl(f, "[Copy]\r\n\"?:\\ctl\"\r\n");
  SelectDirectoriesDialog dialog(*f.session, nullptr);
  dialog.Open();
  // Marked from the [Copy] section WriteControl wrote.
  QVERIFY(Checked(dialog, "C:\\ctl"));
  QVERIFY(!Checked(dialog, "C:\\Data"));
  Item(dialog, "C:\\Data")->setCheckState(0, Qt::Checked);
  Item(dialog, "C:\\ctl")->setCheckState(0, Qt::Unchecked);
  // The check on Data is set before the expansion, so the scan of Data hands the check down to
  // each subdirectory and clears Data itself.
  Item(dialog, "C:\\Data")->setExpanded(true);
  Settle();
  for (const char* sub : {"C:\\Data\\.cache", "C:\\Data\\Mail", "C:\\Data\\Photos"})
    QVERIFY2(Checked(dialog, sub), sub);
  QVERIFY(!Checked(dialog, "C:\\Data"));
  QVERIFY(Item(dialog, "C:\\Data")->isExpanded());
  // The " *" suffix on the file line shows unsaved changes.
  QVERIFY(dialog.FileLine()->text().endsWith(" *"));

  QVERIFY(dialog.Save());
  // The drive letter is written as "?", and the lines follow the order the subdirectories are
  // listed in, hidden .cache first.
  const std::vector<std::string> expected{"\"?:\\Data\\.cache\"", "\"?:\\Data\\Mail\"", "\"?:\\Data\\Photos\""};
  QCOMPARE(Section(TempDir::ReadFile(ControlPath(f)), "[Copy]"), expected);
  // The tree is marked again from what was written.
  QVERIFY(Checked(dialog, "C:\\Data\\Mail"));
  // After the save the control file has no pending changes.
  QVERIFY(!f.session->Backup().control.Changes().Any());
}

void SelectDirectoriesTest::onlyTheFirstCopySectionMarksButASaveRewritesBoth() {
  GuiFixture f;
  MakeTree(f);
  // The first section marks Mail; Other, named only in [Copy Delete], is left unchecked.
  WriteControl(f, "[Copy]\r\n\"?:\\Data\\Mail\"\r\n\r\n[Copy Delete]\r\n\"?:\\Other\"\r\n");
  SelectDirectoriesDialog dialog(*f.session, nullptr);
  dialog.Open();
  QVERIFY(Checked(dialog, "C:\\Data\\Mail"));
  QVERIFY(!Checked(dialog, "C:\\Other"));
  QVERIFY(!Checked(dialog, "C:\\Data\\Photos"));
  QVERIFY(dialog.Save());
  const std::string text = TempDir::ReadFile(ControlPath(f));
  const std::vector<std::string> expected{"\"?:\\Data\\Mail\""};
  QCOMPARE(Section(text, "[Copy]"), expected);
  // Other is gone from [Copy Delete] too: both sections now carry the list of the first.
  QCOMPARE(Section(text, "[Copy Delete]"), expected);
}

void SelectDirectoriesTest::withoutAControlFileNothingIsCheckedAndSaveAsksForAName() {
  GuiFixture f;
  MakeTree(f);
  // The "Save Changes?" prompt is answered Yes, and SaveAsTo supplies `target` as the chosen name,
  // counting the requests in `asked`.
  AnswerByTitle(f, {{"Save Changes?", MessageResult::Yes}});
  int asked = 0;
  const QString target = QString::fromStdString(ControlPath(f, "fresh.ini"));
  SelectDirectoriesDialog dialog(*f.session, nullptr, SaveAsTo(target, &asked));
  dialog.Open();
  dialog.show();
  QCOMPARE(dialog.FileLine()->text(), QString("Open or Create a Control File!"));
  QTreeWidgetItem* root = dialog.Tree()->topLevelItem(0);
  QCOMPARE(root->text(0), QString("C:"));
  // ctl and Data come from the fixture, Other from MakeTree.
  QCOMPARE(root->childCount(), 3);  // ctl, Data, Other
  for (int i = 0; i < root->childCount(); ++i) QCOMPARE(root->child(i)->checkState(0), Qt::Unchecked);

  Item(dialog, "C:\\Other")->setCheckState(0, Qt::Checked);
  // Done runs the save prompt, then asks for a new name since no control file is open, saves there
  // and hides the dialog.
  dialog.Done();
  QCOMPARE(f.AskedContaining("SaveAs to new File?"), 1);
  QCOMPARE(asked, 1);
  QVERIFY(!dialog.isVisible());
  // The new file becomes the session's control file, named in drive form.
  QCOMPARE(f.session->Backup().control.Path(), std::string("C:\\ctl\\fresh.ini"));
  const std::string text = TempDir::ReadFile(target.toStdString());
  QVERIFY(text.find("\"?:\\Other\"") != std::string::npos);
}

void SelectDirectoriesTest::extraOptionsSurviveASave() {
  GuiFixture f;
  MakeTree(f);
  // Each directory line carries options after its path.
  WriteControl(f, "[Copy]\r\n\"?:\\Data\\Mail\" /XF*.tmp\r\n\"?:\\Data\\Photos\" /XD\"Thumbs\"\r\n");
  SelectDirectoriesDialog dialog(*f.session, nullptr);
  dialog.Open();
  // Photos is dropped, Other added; Mail keeps its options.
  Item(dialog, "C:\\Data\\Photos")->setCheckState(0, Qt::Unchecked);
  Item(dialog, "C:\\Other")->setCheckState(0, Qt::Checked);
  QVERIFY(dialog.Save());
  // Mail's line keeps its /XF option as written; Photos' whole line, /XD included, is gone, and
  // Other is added without options.
  const std::vector<std::string> expected{"\"?:\\Data\\Mail\" /XF*.tmp", "\"?:\\Other\""};
  QCOMPARE(Section(TempDir::ReadFile(ControlPath(f)), "[Copy]"), expected);
}

void SelectDirectoriesTest::linksAndSystemEntriesAreNeverShown() {
  GuiFixture f;
  MakeTree(f);
  // Two symbolic links, one under Data and one at the drive root, and a FIFO; each POSIX call must
  // succeed for the test to mean anything.
  QCOMPARE(::symlink((f.dir.Path() + "/c/Other").c_str(), (f.dir.Path() + "/c/Data/Link").c_str()), 0);
  QCOMPARE(::symlink((f.dir.Path() + "/c/Other").c_str(), (f.dir.Path() + "/c/TopLink").c_str()), 0);
  QCOMPARE(::mkfifo((f.dir.Path() + "/c/Data/pipe").c_str(), 0600), 0);
  SelectDirectoriesDialog dialog(*f.session, nullptr);
  dialog.Open();
  QVERIFY(Item(dialog, "C:\\TopLink") == nullptr);
  Item(dialog, "C:\\Data")->setExpanded(true);
  Settle();
  QVERIFY(Item(dialog, "C:\\Data\\Mail") != nullptr);
  QVERIFY(Item(dialog, "C:\\Data\\Link") == nullptr);
  QVERIFY(Item(dialog, "C:\\Data\\pipe") == nullptr);
}

void SelectDirectoriesTest::checkingAnOpenDirectoryChecksWhatItHolds() {
  GuiFixture f;
  MakeTree(f);
  // A grandchild lets the test see whether checking Data rescans it afresh.
  f.dir.MakeDir("c/Data/Mail/2024");
  SelectDirectoriesDialog dialog(*f.session, nullptr);
  dialog.Open();
  Item(dialog, "C:\\Data")->setExpanded(true);
  Settle();
  Item(dialog, "C:\\Data\\Mail")->setExpanded(true);
  Settle();
  QVERIFY(Item(dialog, "C:\\Data\\Mail\\2024") != nullptr);
  QVERIFY(!Checked(dialog, "C:\\Data\\Photos"));
  // Data is already open, with Mail open below it.
  Item(dialog, "C:\\Data")->setCheckState(0, Qt::Checked);
  Settle();
  // Scanned afresh: one level, every subdirectory checked, Data itself not.
  QVERIFY(Checked(dialog, "C:\\Data\\Mail"));
  QVERIFY(Checked(dialog, "C:\\Data\\Photos"));
  QVERIFY(!Checked(dialog, "C:\\Data"));
  QVERIFY(Item(dialog, "C:\\Data\\Mail\\2024") == nullptr);
  // The checked directory becomes the current item.
  QCOMPARE(dialog.Tree()->currentItem(), Item(dialog, "C:\\Data"));
  // Closing a directory forgets what lay below it.
  Item(dialog, "C:\\Data")->setExpanded(false);
  Settle();
  QVERIFY(Item(dialog, "C:\\Data\\Mail") == nullptr);
  // The session's SelectionTree loses the node as well, not just the widget item.
  QVERIFY(!f.session->Backup().tree.Find("C:\\Data\\Mail"));
}

void SelectDirectoriesTest::cancelDropsTheChanges() {
  GuiFixture f;
  MakeTree(f);
  WriteControl(f, "[Copy]\r\n\"?:\\Other\"\r\n");
  // Snapshot of the file as written, to compare after the cancel.
  const std::string before = TempDir::ReadFile(ControlPath(f));
  SelectDirectoriesDialog dialog(*f.session, nullptr);
  dialog.Open();
  Item(dialog, "C:\\Other")->setCheckState(0, Qt::Unchecked);
  Item(dialog, "C:\\ctl")->setCheckState(0, Qt::Checked);
  // reject leaves the file untouched and puts the check flags of the session tree back as loaded:
  // Other on, ctl off.
  dialog.reject();
  QCOMPARE(TempDir::ReadFile(ControlPath(f)), before);
  const SelectionTree& tree = f.session->Backup().tree;
  QVERIFY(tree.Nodes()[*tree.Find("C:\\Other")].checked);
  QVERIFY(!tree.Nodes()[*tree.Find("C:\\ctl")].checked);
  QVERIFY(!f.session->Backup().control.Changes().Any());
}

void SelectDirectoriesTest::onlyWhatIsOpenedIsScanned() {
  GuiFixture f;
  // Each of the 2000 directories has a child "below", so scanning more than one level would add
  // 4000 nodes instead of 2000.
  constexpr int kMany = 2000;
  for (int i = 0; i < kMany; ++i) f.dir.MakeDir("c/Big/d" + std::to_string(i) + "/below");
  SelectDirectoriesDialog dialog(*f.session, nullptr);
  dialog.Open();
  // Only the three top directories are counted at this point.
  const std::size_t top = f.session->Backup().tree.Size();  // Big, ctl, Data
  QCOMPARE(top, std::size_t{3});
  Item(dialog, "C:\\Big")->setExpanded(true);
  Settle();
  // One level only: the directories below stay unread until opened.
  QCOMPARE(f.session->Backup().tree.Size(), top + kMany);
  QCOMPARE(Item(dialog, "C:\\Big")->childCount(), kMany);
  QVERIFY(Item(dialog, "C:\\Big\\d7\\below") == nullptr);
}

QTEST_MAIN(SelectDirectoriesTest)
#include "select_directories_dialog_test.moc"
