// The engine file view over real engine runs on a temporary drive table:
// the trees, the selection the action step works on, the buttons, colours,
// progress lines, the command history, the keyboard line and the sort dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <filesystem>

#include "dialogs/sort_order_dialog.h"
#include "engine/argument_table.h"
#include "fileview/button_captions.h"
#include "fileview/command_history.h"
#include "fileview/engine_file_view.h"
#include "fileview/engine_tree.h"
#include "fileview/extension_colours.h"
#include "fileview/keyboard_line.h"
#include "fileview/list_selection.h"
#include "fileview/progress_line.h"
#include "gui_fixture.h"

using namespace v2;
using namespace v2::test;

namespace {

// Runs one engine command line in the fixture's session.
int RunLine(GuiFixture& f, const std::string& line) {
  // Splits the line as a command line and runs it in the session's engine; -100 marks a failed
  // split, apart from the engine's own results.
  ArgumentTable args;
  if (SplitCommandLine(f.session->Errors(), line, "vellory2", args) != 0) return -100;
  return f.session->Engine().Run(args);
}

// A view showing the lists of `line` and waiting for the user.
struct ShownView {
  // The view reports each id it posts through this callback, which appends it to `posted`.
  explicit ShownView(GuiFixture& f) : view(*f.session, [this](int id) { posted.push_back(id); }) {
    view.ConnectUserInterface(f.ui);
    // A fixed size gives the trees and the keyboard line room, so mouse positions taken from their
    // geometry land on real rows and characters.
    view.resize(700, 500);
  }
  // Runs the line, shows its lists and sets the view waiting for the user; busyTreeTakesNoKeys
  // shows that without SetWaiting(true) the tree ignores keys and the action button stays off.
  // Calling Show again replaces the lists.
  void Show(GuiFixture& f, const std::string& line) {
    RunLine(f, line);
    view.ShowLists();
    view.SetWaiting(true);
  }
  QString Caption(int id) { return view.Button(id).text(); }
  // The text in column 0 of a row; with no parent given, a top-level row.
  QString RowText(int id, int row, const QModelIndex& parent = {}) {
    return view.Tree(id).Model().index(row, 0, parent).data().toString();
  }

  // Declared before `view`, so it is constructed before the view whose callback writes to it.
  std::vector<int> posted;
  EngineFileView view;
};

// Each file holds its own name as content; a name with '/' puts the file in a subdirectory of
// C:\Data, as "Mail/Deep/d.txt" does.
void MakeFiles(GuiFixture& f, std::initializer_list<const char*> names) {
  for (const char* name : names) f.dir.WriteFile(std::string("c/Data/") + name, name);
}

}  // namespace

class FileViewTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyListDisablesTheSelectButtonsAndOffersContinue();
  void actionButtonCaption_data();
  void actionButtonCaption();
  void extensionGroups_data();
  void extensionGroups();
  void rowsAreColouredByExtensionAndReversedWhenSelected();
  void driveRootShowsTheVolumeLineADirectoryItsHeader();
  void subdirectoryHeadersGoBelowTheirParent();
  void unselectAllThenReselectAllRestoresExactly();
  void clicksSpaceAndControlKeysSelect();
  void busyTreeTakesNoKeys();
  void collectedSelectionIsWhatTheActionStepCopies();
  void referenceListShowsTheCopyToEntries();
  void excludeListFillsTheExcludeTree();
  void commandHistoryKeepsOneEntryPerCommand();
  void commandBoxShowsTheHistory();
  void progressLinesPaintTheFractionAndShortenTheText();
  void keyboardLineSendsKeysToTheTree();
  void expandAllRestoresWhatCollapseAllSaved();
  void dualDisplayButtonMovesTheFocusSide();
  void sortOrderFilter_data();
  void sortOrderFilter();
  void sortDialogFiltersTypingAndResortsOnOk();
};

void FileViewTest::emptyListDisablesTheSelectButtonsAndOffersContinue() {
  GuiFixture f;
  ShownView v(f);
  v.Show(f, "C:\\Data\\Mail E:\\Data /fm/cp/nf/k");
  // The listing has no rows at all, not even a header.
  QCOMPARE(v.view.Tree(EngineFileView::kFiles).Model().rowCount(), 0);
  QVERIFY(!v.view.Button(EngineFileView::kReselectButton).isEnabled());
  QVERIFY(!v.view.Button(EngineFileView::kUnselectButton).isEnabled());
  QCOMPARE(v.Caption(EngineFileView::kActionButton), QString("Continue"));
  QVERIFY(v.view.Button(EngineFileView::kCancelButton).isEnabled());
  QCOMPARE(v.Caption(EngineFileView::kCancelButton), QString("Cancel"));
  v.view.Button(EngineFileView::kActionButton).click();
  v.view.Button(EngineFileView::kCancelButton).click();
  // The ids posted by the action and cancel buttons, in the order clicked.
  QCOMPARE(v.posted, (std::vector<int>{9206, 9218}));
}

void FileViewTest::actionButtonCaption_data() {
  QTest::addColumn<QString>("options");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("confirm");
  // Columns: the command line, the caption the action button should show, and the caption of the
  // confirm button.
  QTest::newRow("copy") << "C:\\Data E:\\Data /fm/cp/nf/k"
                        << "Copy Selected"
                        << "Remove Confirm";
  QTest::newRow("move") << "C:\\Data E:\\Data /fm/cp/del/nf/k"
                        << "Move Selected"
                        << "Remove Confirm";
  QTest::newRow("delete") << "C:\\Data\\*.txt /fm/del/-k"
                          << "No Recycle Delete Selected"
                          << "Add Confirm";
  QTest::newRow("attributes") << "C:\\Data\\*.txt /fm/ca+r/k"
                              << "Change Attributes Selected"
                              << "Remove Confirm";
  QTest::newRow("listing only") << "C:\\Data /k"
                                << "Continue"
                                << "Remove Confirm";
}

void FileViewTest::actionButtonCaption() {
  QFETCH(QString, options);
  QFETCH(QString, caption);
  QFETCH(QString, confirm);
  GuiFixture f;
  MakeFiles(f, {"a.txt", "b.txt"});
  ShownView v(f);
  v.Show(f, options.toStdString());
  QCOMPARE(v.Caption(EngineFileView::kActionButton), caption);
  QCOMPARE(v.Caption(EngineFileView::kConfirmButton), confirm);
  // A pending delete keeps its confirmation unless ANCD allows otherwise.
  QCOMPARE(v.view.Button(EngineFileView::kConfirmButton).isEnabled(), caption != "No Recycle Delete Selected");
  // Nothing selected: nothing to do but go on.
  QTest::keyClick(&v.view.Tree(EngineFileView::kFiles), Qt::Key_U, Qt::ControlModifier);
  QCOMPARE(v.Caption(EngineFileView::kActionButton), QString("Continue"));
  QVERIFY(!v.view.Button(EngineFileView::kUnselectButton).isEnabled());
}

void FileViewTest::extensionGroups_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("group");
  // Tags give the groups an extension is listed in; the lower of the two is expected, e.g. GIF, in
  // 6 and 14, gives 6.
  QTest::newRow("GIF in 6 and 14") << "photo.gif" << 6;
  // Matching ignores case: "PHP" and "Mp4" find their groups.
  QTest::newRow("PHP in 2 and 16") << "index.PHP" << 2;
  QTest::newRow("MP4 in 6 and 17") << "clip.Mp4" << 6;
  // Only the part after the last dot counts: "a.b.jpg" is looked up as jpg.
  QTest::newRow("JPG") << "a.b.jpg" << 14;
  // The extension must equal a listed entry; "PHP6" only starts with one and gets 0, the value for
  // no group.
  QTest::newRow("whole entry only") << "x.PHP6" << 0;
  QTest::newRow("C") << "main.c" << 2;
  QTest::newRow("no extension") << "Makefile" << 0;
  // A trailing dot leaves an empty extension, which has no group.
  QTest::newRow("trailing dot") << "odd." << 0;
  QTest::newRow("last group") << "app.VCXPROJ" << 24;
}

void FileViewTest::extensionGroups() {
  QFETCH(QString, name);
  QFETCH(int, group);
  QCOMPARE(ExtensionGroup(name.toStdString()), group);
}

void FileViewTest::rowsAreColouredByExtensionAndReversedWhenSelected() {
  GuiFixture f;
  MakeFiles(f, {"photo.gif", "notes"});
  f.dir.MakeDir("c/Data/Sub");
  // Both bits are set so that rows listed as selected show reversed, with the colour as
  // background.
  f.session->Options().SetDisplayModeBits(ViewOptions::kHilighted | ViewOptions::kColor);
  ShownView v(f);
  v.Show(f, "C:\\Data /fm/ca+r/k");
  EngineTree& tree = v.view.Tree(EngineFileView::kFiles);
  const QModelIndex top = tree.Model().index(0, 0);
  QModelIndex gif, plain, sub;
  for (int row = 0; row < tree.Model().rowCount(top); ++row) {
    const QModelIndex index = tree.Model().index(row, 0, top);
    const QString text = index.data().toString();
    if (text.startsWith("photo.gif")) gif = index;
    if (text.startsWith("notes")) plain = index;
    if (text.startsWith("Sub")) sub = index;
  }
  QVERIFY(gif.isValid() && plain.isValid() && sub.isValid());
  // Selected (as listed for an operation) in modes 6/7: reversed.
  const QColor gifColour(139, 0, 139), brown(139, 69, 19);
  QCOMPARE(gif.data(Qt::BackgroundRole).value<QColor>(), gifColour);
  QCOMPARE(sub.data(Qt::BackgroundRole).value<QColor>(), brown);
  // While selected, the text uses the palette's Base colour over the group colour.
  QCOMPARE(gif.data(Qt::ForegroundRole).value<QColor>(), tree.palette().color(QPalette::Base));
  // Toggling the row off swaps the two: the group colour becomes the text and the background is
  // cleared.
  tree.ToggleCaretOrRow(tree.Model().RowOf(gif));
  QCOMPARE(gif.data(Qt::ForegroundRole).value<QColor>(), gifColour);
  QVERIFY(!gif.data(Qt::BackgroundRole).isValid());
  tree.ToggleCaretOrRow(tree.Model().RowOf(plain));
  // A file with no extension group falls back to the palette's Text colour.
  QCOMPARE(plain.data(Qt::ForegroundRole).value<QColor>(), tree.palette().color(QPalette::Text));
  // Check boxes and no bitmaps: a check state, no image.
  f.session->Options().SetDisplayModeBits(ViewOptions::kCheckBoxes);
  // New display bits take effect only after ApplyDisplayMode; the indexes taken earlier are still
  // used afterwards.
  v.view.ApplyDisplayMode();
  QCOMPARE(gif.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  // The check box follows selection: gif was toggled off above, Sub is still selected.
  QCOMPARE(sub.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  QVERIFY(!gif.data(Qt::DecorationRole).isValid());
}

void FileViewTest::driveRootShowsTheVolumeLineADirectoryItsHeader() {
  GuiFixture f;
  ShownView v(f);
  v.Show(f, "C:\\ /k");
  const QString root = v.RowText(EngineFileView::kFiles, 0);
  // The drive root's header holds a parenthesised part and then the column titles.
  QVERIFY2(root.startsWith("C:\\*.* (") && root.contains(")   Name.Ext    Size   Attr   Date Time"), qPrintable(root));
  v.Show(f, "C:\\Data /k");
  const QString directory = v.RowText(EngineFileView::kFiles, 0);
  // Showing a second line replaces the lists; a plain directory's header is its path with "\*.*
  // (Files)".
  QCOMPARE(directory, QString("C:\\Data\\*.*  (Files)"));
}

void FileViewTest::subdirectoryHeadersGoBelowTheirParent() {
  GuiFixture f;
  MakeFiles(f, {"a.txt", "Mail/m1.txt", "Mail/Deep/d.txt"});
  ShownView v(f);
  // With /s the subdirectory headers are nested in the tree rather than listed as further
  // top-level rows.
  v.Show(f, "C:\\Data /s/k");
  EngineTreeModel& model = v.view.Tree(EngineFileView::kFiles).Model();
  QCOMPARE(model.rowCount(), 1);
  const QModelIndex data = model.index(0, 0);
  // The entries of C:\Data, then the header of C:\Data\Mail\ below it, then
  // that of Deep below Mail's.
  QModelIndex mail;
  for (int row = 0; row < model.rowCount(data); ++row)
    if (model.index(row, 0, data).data().toString().startsWith("C:\\Data\\Mail\\*.*")) mail = model.index(row, 0, data);
  QVERIFY(mail.isValid());
  QCOMPARE(model.parent(mail), data);
  bool deepBelowMail = false;
  for (int row = 0; row < model.rowCount(mail); ++row)
    deepBelowMail |= model.index(row, 0, mail).data().toString().startsWith("C:\\Data\\Mail\\Deep\\*.*");
  QVERIFY(deepBelowMail);
  // Mail's header has rows below it and starts expanded.
  QVERIFY(model.Expandable(model.RowOf(mail)));
  QVERIFY(v.view.Tree(EngineFileView::kFiles).isExpanded(mail));
}

void FileViewTest::unselectAllThenReselectAllRestoresExactly() {
  GuiFixture f;
  MakeFiles(f, {"a.txt", "b.txt", "c.txt", "d.txt"});
  ShownView v(f);
  v.Show(f, "C:\\Data E:\\Data /fm/cp/nf/k");
  EngineTree& tree = v.view.Tree(EngineFileView::kFiles);
  ViewList& list = *tree.Model().List();
  tree.ToggleCaretOrRow(2);  // b.txt off: loses bits 1 and 2
  std::vector<std::uint32_t> before;
  // Flags of each list row after b.txt was turned off, to compare after the round trip.
  for (std::size_t row = 0; row < list.Size(); ++row) before.push_back(list.Flags(row));
  QVERIFY(!v.view.Button(EngineFileView::kReselectButton).isEnabled());  // remembered == selected

  // Unselect All clears the selection but keeps it remembered, which enables ReSelect All and
  // disables Unselect All.
  v.view.Button(EngineFileView::kUnselectButton).click();
  QCOMPARE(CountSelection(list).selected, std::size_t{0});
  QCOMPARE(v.Caption(EngineFileView::kActionButton), QString("Continue"));
  QVERIFY(v.view.Button(EngineFileView::kReselectButton).isEnabled());
  QVERIFY(!v.view.Button(EngineFileView::kUnselectButton).isEnabled());

  v.view.Button(EngineFileView::kReselectButton).click();
  // Every row's flags come back exactly, so b.txt stays off and the caption returns to "Copy
  // Selected".
  for (std::size_t row = 0; row < list.Size(); ++row) QCOMPARE(list.Flags(row), before[row]);
  QCOMPARE(v.Caption(EngineFileView::kActionButton), QString("Copy Selected"));

  // A full unselect forgets: nothing to restore.
  FullUnselect(list);
  // Nothing is remembered after FullUnselect, so ReselectAll selects nothing.
  ReselectAll(list);
  QCOMPARE(CountSelection(list).selected, std::size_t{0});
}

void FileViewTest::clicksSpaceAndControlKeysSelect() {
  GuiFixture f;
  MakeFiles(f, {"a.txt", "b.txt", "Mail/m.txt"});
  ShownView v(f);
  v.view.show();
  v.Show(f, "C:\\Data E:\\Data /fm/cp/s/rs/nf/k");
  EngineTree& tree = v.view.Tree(EngineFileView::kFiles);
  ViewList& list = *tree.Model().List();
  // The click below needs the rows laid out on screen.
  QVERIFY(QTest::qWaitForWindowExposed(&v.view));
  // A click on a row's label toggles it and makes it the caret.
  const QModelIndex top = tree.Model().index(0, 0);
  QModelIndex a;
  for (int row = 0; row < tree.Model().rowCount(top); ++row)
    if (tree.Model().index(row, 0, top).data().toString().startsWith("a.txt")) a = tree.Model().index(row, 0, top);
  QVERIFY(a.isValid());
  // RowOf maps a model index to its row in the ViewList, the index Flags takes.
  const std::size_t aRow = tree.Model().RowOf(a);
  QVERIFY(list.Flags(aRow) & kItemSelected);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(a).center());
  // The click clears both selection bits of the row.
  QVERIFY(!(list.Flags(aRow) & (kItemSelected | kItemSelected2)));
  QCOMPARE(tree.CaretRow(), static_cast<long long>(aRow));
  // The selected-line field shows the full path of the caret row.
  QCOMPARE(v.view.SelectedLine().text(), QString("C:\\Data\\a.txt"));
  // Space toggles the caret row back.
  QTest::keyClick(&tree, Qt::Key_Space);
  QVERIFY(list.Flags(aRow) & kItemSelected);
  // Ctrl+A: only the rows at the caret's depth.
  QTest::keyClick(&tree, Qt::Key_A, Qt::ControlModifier);
  for (std::size_t row = 0; row < list.Size(); ++row)
    QCOMPARE(bool(list.Flags(row) & kItemSelected), list.Depth(row) == list.Depth(aRow));
  // Unlike the Unselect All button, Ctrl+U also clears what was remembered.
  QTest::keyClick(&tree, Qt::Key_U, Qt::ControlModifier);
  QCOMPARE(CountSelection(list).selected, std::size_t{0});
  QCOMPARE(CountSelection(list).remembered, std::size_t{0});
}

void FileViewTest::busyTreeTakesNoKeys() {
  GuiFixture f;
  MakeFiles(f, {"a.txt"});
  ShownView v(f);
  v.Show(f, "C:\\Data E:\\Data /fm/cp/nf/k");
  // Not waiting: the tree is busy.
  v.view.SetWaiting(false);
  EngineTree& tree = v.view.Tree(EngineFileView::kFiles);
  const std::size_t selected = CountSelection(*tree.Model().List()).selected;
  QTest::keyClick(&tree, Qt::Key_Space);
  QTest::keyClick(&tree, Qt::Key_U, Qt::ControlModifier);
  // Neither Space nor Ctrl+U changed the selection.
  QCOMPARE(CountSelection(*tree.Model().List()).selected, selected);
  QVERIFY(!v.view.Button(EngineFileView::kActionButton).isEnabled());
  QVERIFY(!v.view.Button(EngineFileView::kUnselectButton).isEnabled());
  // Cancel stays enabled while the action and Unselect All buttons are off.
  QVERIFY(v.view.Button(EngineFileView::kCancelButton).isEnabled());
}

void FileViewTest::collectedSelectionIsWhatTheActionStepCopies() {
  GuiFixture f;
  MakeFiles(f, {"a.txt", "b.txt", "c.txt"});
  ShownView v(f);
  v.Show(f, "C:\\Data E:\\Data /fm/cp/nf/k");
  EngineTree& tree = v.view.Tree(EngineFileView::kFiles);
  const QModelIndex top = tree.Model().index(0, 0);
  for (int row = 0; row < tree.Model().rowCount(top); ++row) {
    const QModelIndex index = tree.Model().index(row, 0, top);
    // Turns b.txt off, leaving a.txt and c.txt selected.
    if (index.data().toString().startsWith("b.txt")) tree.ToggleCaretOrRow(tree.Model().RowOf(index));
  }
  // The fixture's C:\Data also holds the directory Mail, missing on E.
  EngineItemList collected;
  // The return value counts the three entries; `collected` also holds the header at index 0, so
  // the entries sit at 1 to 3.
  QCOMPARE(CollectSelected(f.session->Engine().Items(), collected), std::size_t{3});
  QVERIFY(collected[0].IsHeader());
  QCOMPARE(collected.SourcePath(collected[1]), std::string("C:\\Data\\Mail"));
  QCOMPARE(collected.SourcePath(collected[2]), std::string("C:\\Data\\a.txt"));
  QCOMPARE(collected.SourcePath(collected[3]), std::string("C:\\Data\\c.txt"));
  QVERIFY(collected[2].Has(kItemSelected | kItemCopy));

  // The action step works on the engine's items; the files on E show that only what was left
  // selected is copied, with Mail created.
  f.session->Engine().ActionStep();
  namespace fs = std::filesystem;
  const fs::path e = f.dir.Path() + "/e/Data";
  QVERIFY(fs::is_directory(e / "Mail"));
  QVERIFY(fs::exists(e / "a.txt"));
  QVERIFY(!fs::exists(e / "b.txt"));
  QVERIFY(fs::exists(e / "c.txt"));
}

void FileViewTest::referenceListShowsTheCopyToEntries() {
  GuiFixture f;
  MakeFiles(f, {"a.txt"});
  f.dir.WriteFile("e/Data/old.txt", "old");
  f.dir.WriteFile("e/Data/a.txt", "a");
  // With this option the reference tree is shown as soon as the lists are, and dual display is on.
  f.session->Options().SetAutoDisplayReference(true);
  ShownView v(f);
  v.Show(f, "C:\\Data E:\\Data /fm/cp/nf/k");
  QCOMPARE(v.RowText(EngineFileView::kReference, 0), QString("E:\\Data\\*.*  (Reference/Copy To)"));
  const QModelIndex top = v.view.Tree(EngineFileView::kReference).Model().index(0, 0);
  QStringList names;
  for (int row = 0; row < v.view.Tree(EngineFileView::kReference).Model().rowCount(top); ++row)
    names << v.RowText(EngineFileView::kReference, row, top).section(' ', 0, 0);
  QCOMPARE(names, (QStringList{"a.txt", "old.txt"}));
  QVERIFY(v.view.DualDisplay());
  QCOMPARE(v.Caption(EngineFileView::kDualButton), QString("Hide Reference/Copy To"));
  // In dual display the side captions carry a ">" suffix.
  QCOMPARE(v.Caption(EngineFileView::kReselectButton), QString("ReSelect All>"));
}

void FileViewTest::excludeListFillsTheExcludeTree() {
  GuiFixture f;
  MakeFiles(f, {"keep.txt", "old.bak", "drop.txt", "tmp1.txt"});
  // The list file holds a comment line, a pattern, and a full path followed by " 4".
  f.dir.WriteFile("c/list.txt", "// left out\n*.bak\nC:\\Data\\drop.txt 4\n");
  ShownView v(f);
  v.Show(f, "C:\\Data \"/E<C:\\list.txt\" /Etmp* /DE");
  const QModelIndex files = v.view.Tree(EngineFileView::kFiles).Model().index(0, 0);
  QStringList listed;
  for (int row = 0; row < v.view.Tree(EngineFileView::kFiles).Model().rowCount(files); ++row)
    listed << v.RowText(EngineFileView::kFiles, row, files).section(' ', 0, 0);
  // keep.txt and the Mail directory are all that remain; old.bak, drop.txt and tmp1.txt are left
  // out.
  QCOMPARE(listed, (QStringList{"Mail", "keep.txt"}));

  EngineTree& excludes = v.view.Tree(EngineFileView::kExcludes);
  QVERIFY(!excludes.isHidden());
  QCOMPARE(v.RowText(EngineFileView::kExcludes, 0), QString::fromStdString(f.session->Engine().ExcludeHeader()));
  const QModelIndex top = excludes.Model().index(0, 0);
  QStringList names;
  for (int row = 0; row < excludes.Model().rowCount(top); ++row)
    names << v.RowText(EngineFileView::kExcludes, row, top);
  // The exclude tree lists the entries in the order given, the list file's before /Etmp*; the
  // comment line is not listed, and the full path shows only as its file name.
  QCOMPARE(names, (QStringList{"*.bak", "drop.txt", "tmp*"}));
}

void FileViewTest::commandHistoryKeepsOneEntryPerCommand() {
  CommandHistory history;
  // Leading spaces are trimmed, so the third Record matches the first and moves it to the back
  // instead of adding a third entry.
  history.Record("  C:\\A E:\\A /k/w");
  history.Record("C:\\B E:\\B /k/w");
  history.Record("C:\\A E:\\A /k/w");
  QCOMPARE(history.Entries().size(), std::size_t{2});
  QCOMPARE(history.Entries().back().command, std::string("C:\\A E:\\A /k/w"));
  // Full: the oldest entry that is not permanent makes room.
  CommandHistory full;
  full.Record("first", true);
  // One permanent entry plus 24 others makes 25 entries.
  for (int i = 1; i < 25; ++i) full.Record("c" + std::to_string(i));
  full.Record("new");
  // The size equals kCapacity and c2 now follows "first", so "new" took the place of c1: the
  // capacity is 25.
  QCOMPARE(full.Entries().size(), CommandHistory::kCapacity);
  QCOMPARE(full.Entries().front().command, std::string("first"));
  QCOMPARE(full.Entries()[1].command, std::string("c2"));
  QCOMPARE(full.Entries().back().command, std::string("new"));
  // All permanent: the oldest goes.
  CommandHistory kept;
  // 26 permanent entries overflow by one, and p0, the oldest, is dropped.
  for (int i = 0; i < 26; ++i) kept.Record("p" + std::to_string(i), true);
  QCOMPARE(kept.Entries().front().command, std::string("p1"));
}

void FileViewTest::commandBoxShowsTheHistory() {
  GuiFixture f;
  MakeFiles(f, {"a.txt"});
  ShownView v(f);
  v.Show(f, "C:\\Data /k/w");
  v.Show(f, "C:\\Data\\*.txt /k/w");
  v.Show(f, "C:\\Data /k/w");
  QComboBox& box = v.view.CommandBox();
  QVERIFY(!box.isEnabled());
  // Three runs of two distinct commands leave two entries, the repeated one last.
  QCOMPARE(box.count(), 2);
  QCOMPARE(box.itemText(1), QString("C:\\Data /k/w"));
  QCOMPARE(box.currentText(), QString("C:\\Data /k/w"));
}

void FileViewTest::progressLinesPaintTheFractionAndShortenTheText() {
  GuiFixture f;
  ShownView v(f);
  v.view.show();
  const std::string text = "C:\\Data\\" + std::string(300, 'x') + ".bin";
  // 250 thousandths fills a quarter of the line.
  f.ui.SetProgressBar(0, text, 250, false);
  f.ui.SetProgressBar(1, "File 1 of 4 Deleted", 1000, true);
  ProgressBarLine& line = v.view.Progress(0);
  QCOMPARE(line.Thousandths(), 250);
  const QImage image = line.grab().toImage();
  QVERIFY(line.Shown().contains("..."));
  // The 300-character path is cut down with "..." to fewer than 260 characters.
  QVERIFY(line.Shown().size() < 260);
  const QRect area = line.contentsRect();
  const QColor bar = line.palette().color(QPalette::Highlight);
  const QColor rest = line.palette().color(QPalette::Base);
  // Sampled at the top edge, away from the text.
  QCOMPARE(image.pixelColor(area.left() + area.width() / 8, area.top()), bar);
  QCOMPARE(image.pixelColor(area.left() + area.width() * 7 / 8, area.top()), rest);
  // An emptied line has no bar.
  f.ui.SetProgressLine(0, "");
  // -1 means the line has no bar.
  QCOMPARE(line.Thousandths(), -1);
  QCOMPARE(v.view.Progress(1).Text(), QString("File 1 of 4 Deleted"));
}

void FileViewTest::keyboardLineSendsKeysToTheTree() {
  GuiFixture f;
  MakeFiles(f, {"a.txt", "b.txt", "c.txt"});
  ShownView v(f);
  v.view.show();
  v.Show(f, "C:\\Data E:\\Data /fm/cp/nf/k");
  QVERIFY(QTest::qWaitForWindowExposed(&v.view));
  EngineTree& tree = v.view.Tree(EngineFileView::kFiles);
  KeyboardLine& keys = v.view.Keyboard();
  const int width = keys.fontMetrics().averageCharWidth();
  const auto click = [&](int place) {
    // Clicks the centre of character `place` of the keyboard line, counted from a 3-pixel start
    // with the average character width; e.g. place 5 lands at 3 pixels plus 5.5 widths.
    QTest::mouseClick(&keys, Qt::LeftButton, {}, QPoint(3 + place * width + width / 2, keys.height() / 2));
  };
  QCOMPARE(tree.CaretRow(), 0LL);
  click(5);  // D: Down
  QCOMPARE(tree.CaretRow(), 1LL);
  click(3);  // E: End (the fixture's Mail directory is listed too)
  QCOMPARE(tree.CaretRow(), static_cast<long long>(tree.Model().List()->Size() - 1));
  click(2);  // H: Home
  QCOMPARE(tree.CaretRow(), 0LL);
  // 6 + 10 + 1 is the place of B and 6 + 10 + 20 that of U, with the letters counted from place
  // 16.
  click(6 + 10 + 1);  // the letter B moves to the row starting with it
  QCOMPARE(tree.Model().List()->Text(static_cast<std::size_t>(tree.CaretRow()), kFillLastPart), std::string("b.txt"));
  // Sticky Ctrl, shown upper case, then U: a full unselect.
  click(0);
  // The first two shown characters report the sticky Ctrl: "C" while it is on, "c" once it is off.
  QCOMPARE(keys.Shown().left(2), QString("Cs"));
  click(6 + 10 + 20);  // U
  QCOMPARE(CountSelection(*tree.Model().List()).selected, std::size_t{0});
  click(0);
  QCOMPARE(keys.Shown().left(2), QString("cs"));
}

void FileViewTest::expandAllRestoresWhatCollapseAllSaved() {
  GuiFixture f;
  MakeFiles(f, {"a.txt", "b.txt"});
  ShownView v(f);
  v.Show(f, "C:\\Data E:\\Data /fm/cp/nf/k");
  EngineTree& tree = v.view.Tree(EngineFileView::kFiles);
  // Row 2 is the caret before Collapse All.
  tree.SetCaretRow(2);
  v.view.Button(EngineFileView::kCollapseButton).click();
  QVERIFY(!tree.isExpanded(tree.Model().index(0, 0)));
  // Collapse All moves the caret to the top row and saves the state that Expand All restores,
  // caret row 2 included.
  QCOMPARE(tree.CaretRow(), 0LL);
  v.view.Button(EngineFileView::kExpandButton).click();
  QVERIFY(tree.isExpanded(tree.Model().index(0, 0)));
  QCOMPARE(tree.CaretRow(), 2LL);
}

void FileViewTest::dualDisplayButtonMovesTheFocusSide() {
  GuiFixture f;
  MakeFiles(f, {"a.txt"});
  ShownView v(f);
  v.Show(f, "C:\\Data E:\\Data /fm/cp/k");
  // No auto reference option is set here, so the view starts single.
  QVERIFY(!v.view.DualDisplay());
  QCOMPARE(v.Caption(EngineFileView::kDualButton), QString("Show Copy To"));
  QCOMPARE(v.Caption(EngineFileView::kUnselectButton), QString("Unselect All"));
  v.view.Button(EngineFileView::kDualButton).click();
  // One click turns on dual display and moves the focus to the right side, which adds ">" to the
  // side captions.
  QVERIFY(v.view.DualDisplay() && v.view.RightFocus());
  QCOMPARE(v.Caption(EngineFileView::kUnselectButton), QString("Unselect All>"));
  QCOMPARE(v.Caption(EngineFileView::kDualButton), QString("Hide Copy To"));
  v.view.Button(EngineFileView::kDualButton).click();
  QVERIFY(!v.view.DualDisplay() && !v.view.RightFocus());
  // The caption helpers are checked directly with other flag sets.
  QCOMPARE(DualCaption(false, true, true), std::string("Show Reference/Copy To"));
  QCOMPARE(DualCaption(true, true, false), std::string("Hide Reference"));
  QCOMPARE(SideCaption("Expand All", true, false), std::string("<Expand All"));
}

void FileViewTest::sortOrderFilter_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("kept");
  QTest::addColumn<int>("dropped");
  // Letters are upper-cased; the second n and the '-' right after '+' are dropped, 2 characters.
  QTest::newRow("repeat and second sign") << "gnn+-e"
                                          << "GN+E" << 2;
  // Each key letter may carry its own '-' sign.
  QTest::newRow("all keys") << "g-n-e-d-s-h"
                            << "G-N-E-D-S-H" << 0;
  // The space, 'x' and '1' are not sort keys and are dropped: 3.
  QTest::newRow("other characters") << "G x1N"
                                    << "GN" << 3;
  // 32 characters typed with one '-' kept, so 31 are counted as dropped.
  QTest::newRow("first 25 only") << QString("--") + QString(30, '+') << "-" << 31;
}

void FileViewTest::sortOrderFilter() {
  QFETCH(QString, typed);
  QFETCH(QString, kept);
  QFETCH(int, dropped);
  const FilteredSortOrder filtered = FilterSortOrder(typed.toStdString());
  QCOMPARE(QString::fromStdString(filtered.text), kept);
  QCOMPARE(filtered.dropped, dropped);
}

void FileViewTest::sortDialogFiltersTypingAndResortsOnOk() {
  GuiFixture f;
  MakeFiles(f, {"b.txt", "a.doc", "c.ini"});
  RunLine(f, "C:\\Data /k");
  SortOrderDialog dialog(*f.session);
  // Counts each beep the dialog signals for a rejected character.
  QSignalSpy beeps(&dialog, &SortOrderDialog::Beeped);
  dialog.Field().clear();
  QTest::keyClicks(&dialog.Field(), "gnn+-e");
  QCOMPARE(dialog.Field().text(), QString("GN+E"));
  // Filtering happens as each key is typed: the two dropped characters beep, and the cursor sits
  // at the end, after the 4 kept ones.
  QCOMPARE(beeps.count(), 2);
  QCOMPARE(dialog.Field().cursorPosition(), 4);
  // The box acts at once; Cancel puts it back.
  dialog.TracksBox().setChecked(false);
  QVERIFY(!f.session->Engine().Options().lineTracksOrder);
  dialog.reject();
  // reject restores the option and leaves the session's sort order as it was, not the GN+E typed.
  QVERIFY(f.session->Engine().Options().lineTracksOrder);
  QCOMPARE(f.session->Options().SortOrder(), std::string("GNE"));

  SortOrderDialog again(*f.session);
  again.Field().setText("-N");
  // accept stores the new order and sorts the engine's items again.
  again.accept();
  QCOMPARE(f.session->Options().SortOrder(), std::string("-N"));
  std::vector<std::string> names;
  for (const EngineItem& item : f.session->Engine().Items().Items())
    if (!item.IsHeader()) names.push_back(item.entry.name);
  // The entries now run by name from Z to A.
  QCOMPARE(names, (std::vector<std::string>{"Mail", "c.ini", "b.txt", "a.doc"}));
  // The parameters list names the new order, not the one the listing was made in.
  const std::vector<std::string>& settings = f.session->Engine().SettingsList();
  // One entry names the new order, and it is not doubled.
  QCOMPARE(std::count(settings.begin(), settings.end(), std::string("Sort Order: Names Z->A")), 1);
}

QTEST_MAIN(FileViewTest)
#include "engine_file_view_test.moc"
