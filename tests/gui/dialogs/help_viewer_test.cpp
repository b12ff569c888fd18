// The help viewer: topics opened by the Help commands, Find > and Find <,
// the search box and its history, the Search History window, Save As and
// printing.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include "dialogs/help_viewer.h"
#include "gui_fixture.h"
#include "services/reporter.h"
#include "session/help_document.h"
#include "settings/help_search_history.h"
#include "shell/help_topics.h"
#include "shell/program_texts.h"

using namespace v2;
using namespace v2::test;

namespace {

// A help viewer on its own, with the beeps counted.
struct Viewer {
  // positions is built from reporter and ui, which are declared before it and so are already
  // constructed.
  Viewer() : positions(reporter, ui) {
    HelpViewer::Setup setup;
    setup.history = &history;
    setup.positions = &positions;
    // Beeps are counted rather than sounded, so tests can check how many a search gave.
    setup.beep = [this] { ++beeps; };
    // The help text is the document built from the program information, the same text the tests
    // search in.
    setup.text = QString::fromStdString(HelpDocument(ProgramInformation()));
    help = std::make_unique<HelpViewer>(reporter, setup);
    // Shown at once, so every test starts with the window up.
    help->Show();
  }

  QPlainTextEdit& Text() { return *help->TextView(); }
  QComboBox& Box() { return *help->SearchBox(); }
  // The start of the selection, which a hit leaves at the found text's first character.
  int Caret() { return Text().textCursor().selectionStart(); }
  // Types into the search box and presses Find >.
  bool Search(const QString& text) {
    Box().setEditText(text);
    // An empty first argument makes Find search for the box text.
    return help->Find({}, HelpViewer::kForward);
  }
  QStringList BoxItems() {
    QStringList items;
    for (int i = 0; i < Box().count(); ++i) items << Box().itemText(i);
    return items;
  }

  Reporter reporter;
  HeadlessUserInterface ui;
  HelpSearchHistory history;
  WindowPositions positions;
  int beeps = 0;
  std::unique_ptr<HelpViewer> help;
};

// Where `text` stands in the help, in any letter case.
QList<int> Occurrences(const QString& help, const QString& text) {
  QList<int> at;
  // Restarting at i + 1 counts overlapping hits too: "aa" in "aaa" gives 0 and 1.
  for (int i = help.indexOf(text, 0, Qt::CaseInsensitive); i >= 0; i = help.indexOf(text, i + 1, Qt::CaseInsensitive))
    at << i;
  return at;
}

// The topic's title line is the first one shown, and the title is selected.
void VerifyTopicShown(HelpViewer& help, const QString& title) {
  QVERIFY(help.Window() != nullptr && help.Window()->isVisible());
  QPlainTextEdit& text = *help.TextView();
  QCOMPARE(text.textCursor().selectedText(), title);
  // The block under a point near the viewport's top-left corner is the top line shown.
  const QTextBlock top = text.cursorForPosition(QPoint(4, 4)).block();
  QVERIFY2(top.text().contains(title), qPrintable(top.text()));
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void showScrollsTheTopicToTheTop();
  void everyHelpCommandOpensItsTopic_data();
  void everyHelpCommandOpensItsTopic();
  void findMovesAndWraps();
  void emptySearchBoxBeepsAndChangesNothing();
  void noHitBeeps();
  void twentySixthSearchDropsTheOldest();
  void knownTextInOtherCaseMovesToTheEnd();
  void srchLinesDifferingInCaseGiveOneEntry();
  void searchBoxKeys();
  void searchHistoryWindow();
  void closesAndOpensAgainInItsPlace();
  void saveAsWritesTheWholeText();
  void printToPdfHoldsTheText();
};

void HelpTest::showScrollsTheTopicToTheTop() {
  Viewer v;
  QVERIFY(v.help->Show("*** Tagged File ***"));
  VerifyTopicShown(*v.help, "*** Tagged File ***");
  QCOMPARE(v.help->Window()->windowTitle(), QString("Help - Vellory2"));
  QVERIFY(v.help->Window()->minimumSize() == QSize(660, 300));
  QCOMPARE(v.beeps, 0);
  QVERIFY(v.history.Empty());  // a topic is no search text

  // A topic above the current one, and the same one again.
  QVERIFY(v.help->Show("*** Initial Setup ***"));
  VerifyTopicShown(*v.help, "*** Initial Setup ***");
  QVERIFY(v.help->Show("*** Initial Setup ***"));
  VerifyTopicShown(*v.help, "*** Initial Setup ***");
}

void HelpTest::everyHelpCommandOpensItsTopic_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("title");
  // One row per help topic command, named by its title.
  for (const HelpTopicCommand& c : kHelpTopicCommands) QTest::newRow(c.title) << c.id << QString(c.title);
}

void HelpTest::everyHelpCommandOpensItsTopic() {
  QFETCH(int, id);
  QFETCH(QString, title);
  GuiFixture f;
  MainWindow& window = f.Start("");
  // Messages from starting the window are cleared, so the check below covers only the command.
  f.asked.clear();
  window.Command(id);
  QVERIFY(f.asked.empty());
  VerifyTopicShown(window.Help(), title);
  QVERIFY(!f.session->Errors().Pending());
  // One window at most: the next topic comes up in the same one.
  QDialog* first = window.Help().Window();
  // A second topic must reuse the same window pointer rather than open a new window.
  window.Command(cmd::kHelpCommandLine);
  QCOMPARE(window.Help().Window(), first);
  VerifyTopicShown(window.Help(), "*** Command Line and File Open ***");
}

void HelpTest::findMovesAndWraps() {
  Viewer v;
  const QString word = "quillon2";  // found as Quillon2, quillon2, QUILLON2
  // The hit positions, found in any case, are where each Find must land in turn.
  const QList<int> at = Occurrences(v.help->Text(), word);
  QVERIFY(at.size() > 3);

  QVERIFY(v.Search(word));
  QCOMPARE(v.Caret(), at[0]);
  QCOMPARE(v.Text().textCursor().selectedText().toLower(), word);
  QVERIFY(v.help->Find({}, HelpViewer::kForward));
  QCOMPARE(v.Caret(), at[1]);
  QVERIFY(v.help->Find({}, HelpViewer::kForward));
  QCOMPARE(v.Caret(), at[2]);
  QVERIFY(v.help->Find({}, HelpViewer::kBackward));
  QCOMPARE(v.Caret(), at[1]);
  QVERIFY(v.help->Find({}, HelpViewer::kBackward));
  QCOMPARE(v.Caret(), at[0]);
  QVERIFY(v.help->Find({}, HelpViewer::kBackward));  // around the start
  QCOMPARE(v.Caret(), at.last());
  QVERIFY(v.help->Find({}, HelpViewer::kForward));  // around the end
  QCOMPARE(v.Caret(), at[0]);
  QCOMPARE(v.beeps, 0);
  // Repeating Find with the same text adds no entries, so the history holds the one search.
  QCOMPARE(v.history.Entries(), std::vector<std::string>{"quillon2"});

  // Changing the search text starts afresh: a hit at the caret counts again.
  v.Box().setEditText("Quillon");
  QVERIFY(v.help->Find({}, HelpViewer::kForward));
  QCOMPARE(v.Caret(), at[0]);
}

void HelpTest::emptySearchBoxBeepsAndChangesNothing() {
  Viewer v;
  QVERIFY(v.Search("Vellory2"));
  const QTextCursor before = v.Text().textCursor();
  v.Box().setEditText("");
  // Each Find on an empty box beeps once, two in all, and leaves the caret and the history
  // untouched.
  QVERIFY(!v.help->Find({}, HelpViewer::kForward));
  QVERIFY(!v.help->Find({}, HelpViewer::kBackward));
  QCOMPARE(v.beeps, 2);
  QCOMPARE(v.Text().textCursor(), before);
  QCOMPARE(v.history.Entries(), std::vector<std::string>{"Vellory2"});
}

void HelpTest::noHitBeeps() {
  Viewer v;
  QVERIFY(v.Search("Vellory2"));
  const QTextCursor before = v.Text().textCursor();
  // A search with no hit beeps and leaves the selection as it was, yet it is still added to the
  // history.
  QVERIFY(!v.Search("no such text anywhere"));
  QCOMPARE(v.beeps, 1);
  QCOMPARE(v.Text().textCursor(), before);
  QCOMPARE(v.history.Size(), std::size_t{2});  // searched for, so remembered
}

void HelpTest::twentySixthSearchDropsTheOldest() {
  Viewer v;
  // The history holds 25 entries, so the 26th search pushes out "text 1". The box lists the same
  // 25, oldest first, and shows the newest.
  for (int i = 1; i <= 26; ++i) v.Search(QString("text %1").arg(i));
  QCOMPARE(v.history.Size(), std::size_t{25});
  QCOMPARE(QString::fromStdString(v.history.Entries().front()), QString("text 2"));
  QCOMPARE(v.Box().count(), 25);
  QCOMPARE(v.Box().itemText(0), QString("text 2"));
  QCOMPARE(v.Box().currentText(), QString("text 26"));
}

void HelpTest::knownTextInOtherCaseMovesToTheEnd() {
  Viewer v;
  v.Search("Backup");
  v.Search("Drive");
  // A search equal to a known entry apart from case takes that entry's place at the newest end,
  // with the new spelling, so only two items remain.
  v.Search("BACKUP");
  QCOMPARE(v.BoxItems(), (QStringList{"Drive", "BACKUP"}));
  QCOMPARE(v.Box().currentText(), QString("BACKUP"));
}

void HelpTest::srchLinesDifferingInCaseGiveOneEntry() {
  GuiFixture f;
  // Three SRCH lines, the last two differing only in case. They become one entry, and no INI
  // parameter error is reported.
  f.WriteHomeFile("Vellory2.ini", "[HELP]\r\nSRCH=Tagged\r\nSRCH=Backup\r\nsrch=BACKUP\r\n");
  MainWindow& window = f.Start("");
  QVERIFY(f.AskedContaining("INI File Parameter") == 0);
  QVERIFY(f.session->Errors().Text().find("INI File Parameter") == std::string::npos);
  window.Command(cmd::kHelpHelpDisplay);
  QComboBox& box = *window.Help().SearchBox();
  QCOMPARE(box.count(), 2);
  // The merged entry keeps the later spelling, BACKUP, and sits at the newest end.
  QCOMPARE(box.itemText(1), QString("BACKUP"));
  QCOMPARE(box.currentText(), QString("BACKUP"));  // the newest is offered

  // What is searched reaches the settings file.
  box.setEditText("Quillon2");
  window.Help().Find({}, HelpViewer::kForward);
  // Saving settings writes the history back as SRCH lines, oldest first, with the new search last.
  window.Command(cmd::kSaveSettings);
  QVERIFY(f.ReadHomeFile("Vellory2.ini").find("[HELP]\r\nSRCH=Tagged\r\nSRCH=BACKUP\r\nSRCH=Quillon2\r\n") !=
          std::string::npos);
}

void HelpTest::searchBoxKeys() {
  Viewer v;
  for (const char* text : {"alpha", "beta", "gamma"}) v.Search(text);
  QLineEdit& edit = *v.Box().lineEdit();

  // Enter runs Find > (and is not typed).
  const QList<int> at = Occurrences(v.help->Text(), "Drive");
  v.Box().setEditText("Drive");
  // Return and Enter both run Find >, so the two presses land on the first two hits of "Drive".
  QTest::keyClick(&edit, Qt::Key_Return);
  QCOMPARE(v.Caret(), at[0]);
  QTest::keyClick(&edit, Qt::Key_Enter);
  QCOMPARE(v.Caret(), at[1]);
  QCOMPARE(v.Box().currentText(), QString("Drive"));

  // Before the Search History window was closed the arrows do nothing.
  QTest::keyClick(&edit, Qt::Key_Up);
  QCOMPARE(v.Box().currentText(), QString("Drive"));

  v.history.MakeNewestCurrent();  // as closing the Search History window does
  QTest::keyClick(&edit, Qt::Key_Up);
  // Up now gives the newest entry with the cursor at its end, position 5 for "gamma". It walks
  // toward the oldest and stops there, and Down walks back.
  QCOMPARE(v.Box().currentText(), QString("gamma"));
  QCOMPARE(edit.cursorPosition(), 5);
  QTest::keyClick(&edit, Qt::Key_Up);
  QTest::keyClick(&edit, Qt::Key_Up);
  QCOMPARE(v.Box().currentText(), QString("alpha"));
  QTest::keyClick(&edit, Qt::Key_Up);  // the oldest end
  QCOMPARE(v.Box().currentText(), QString("alpha"));
  QTest::keyClick(&edit, Qt::Key_Down);
  QCOMPARE(v.Box().currentText(), QString("beta"));
}

void HelpTest::searchHistoryWindow() {
  Viewer v;
  for (const char* text : {"alpha", "beta", "gamma", "delta"}) v.Search(text);

  bool checked = false;
  // The window is modal: it is worked once it is up, then closed.
  QTimer::singleShot(0, [&] {
    // The history window is a child of the viewer window, found by its object name.
    auto* dialog = v.help->Window()->findChild<QDialog*>("searchHistory");
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), QString("Search History"));
    auto* list = dialog->findChild<QListWidget*>("historyList");
    auto* copy = dialog->findChild<QPushButton*>("copyToSearch");
    auto* remove = dialog->findChild<QPushButton*>("deleteSelected");
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(0)->text(), QString("alpha"));
    QVERIFY(!copy->isEnabled() && !remove->isEnabled());

    list->item(0)->setSelected(true);
    QVERIFY(copy->isEnabled() && remove->isEnabled());
    list->item(2)->setSelected(true);
    // Copy needs exactly one selected item, while Delete takes any number.
    QVERIFY(!copy->isEnabled() && remove->isEnabled());
    remove->click();  // alpha and gamma
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("beta"));
    QCOMPARE(list->item(1)->text(), QString("delta"));
    QVERIFY(!copy->isEnabled() && !remove->isEnabled());

    list->item(0)->setSelected(true);
    copy->click();
    QCOMPARE(v.Box().currentText(), QString("beta"));
    dialog->findChild<QPushButton*>("done")->click();
    checked = true;
  });
  // Opens the modal window. The timer's handler runs inside it and closes it with Done before this
  // call returns.
  v.help->ViewSearchHistory();
  QVERIFY(checked);
  // Deletions reach the shared history, and the search box list follows it.
  QCOMPARE(v.history.Entries(), (std::vector<std::string>{"beta", "delta"}));
  // The copied text stays in the search box, and the arrows walk from it.
  QCOMPARE(v.BoxItems(), (QStringList{"beta", "delta"}));
  QCOMPARE(v.Box().currentText(), QString("beta"));
  QTest::keyClick(v.Box().lineEdit(), Qt::Key_Down);
  QCOMPARE(v.Box().currentText(), QString("delta"));

  // Closed without a copy, the newest is current and shown.
  QTimer::singleShot(0, [&] { v.help->Window()->findChild<QDialog*>("searchHistory")->reject(); });
  v.help->ViewSearchHistory();
  QCOMPARE(v.Box().currentText(), QString("delta"));
  QTest::keyClick(v.Box().lineEdit(), Qt::Key_Up);
  QCOMPARE(v.Box().currentText(), QString("beta"));
}

void HelpTest::closesAndOpensAgainInItsPlace() {
  {
    // Closed where it opened, unmoved: that place is the one remembered.
    Viewer v;
    // No place is remembered before the first close.
    QVERIFY(v.positions.Position(WindowPositions::kHelpViewer).Empty());
    QTest::keyClick(v.help->Window(), Qt::Key_Escape);
    // Escape closes the window and it is deleted, so Window() turns null. QTRY waits up to
    // kHangLimitMs for that.
    QTRY_VERIFY_WITH_TIMEOUT(v.help->Window() == nullptr, kHangLimitMs);
    QVERIFY(!v.positions.Position(WindowPositions::kHelpViewer).Empty());
  }
  Viewer v;
  QDialog* window = v.help->Window();
  window->resize(700, 400);
  window->move(120, 140);
  // Moving and resizing store the place at once, before any close.
  const WindowRect remembered = v.positions.Position(WindowPositions::kHelpViewer);
  QVERIFY(!remembered.Empty());

  QTest::keyClick(window, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(v.help->Window() == nullptr, kHangLimitMs);  // gone, not hidden
  QCOMPARE(v.positions.Position(WindowPositions::kHelpViewer), remembered);

  QVERIFY(v.help->Show("*** File Menu ***"));
  QVERIFY(v.help->Window() != window || v.help->Window()->isVisible());
  // Reopening gives a window at the remembered size, with the topic scrolled to the top.
  QCOMPARE(v.help->Window()->size(), QSize(700, 400));
  VerifyTopicShown(*v.help, "*** File Menu ***");

  // The done button closes and deletes the window as Escape does.
  v.help->Window()->findChild<QPushButton*>("done")->click();
  QTRY_VERIFY_WITH_TIMEOUT(v.help->Window() == nullptr, kHangLimitMs);
}

void HelpTest::saveAsWritesTheWholeText() {
  Viewer v;
  TempDir dir;
  const std::string path = dir.Path() + "/help.txt";
  QVERIFY(v.help->SaveTo(QString::fromStdString(path)));
  QString expected = v.help->Text();
  // The file is written with CRLF line ends, so the expected text is the shown text with each
  // newline replaced.
  expected.replace("\n", "\r\n");
  QCOMPARE(QString::fromStdString(TempDir::ReadFile(path)), expected);

  // A folder that does not exist makes the save fail and leaves an error pending in the reporter,
  // which is discarded here.
  QVERIFY(!v.help->SaveTo(QString::fromStdString(dir.Path() + "/missing/help.txt")));
  QVERIFY(v.reporter.Pending());
  v.reporter.Discard();
}

void HelpTest::printToPdfHoldsTheText() {
  Viewer v;
  TempDir dir;
  const QString pdf = QString::fromStdString(dir.Path() + "/help.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    v.help->PrintTo(printer);
    QCOMPARE(printer.docName(), QString("Print Help File"));
  }
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  QVERIFY2(text.waitForFinished(30000), "pdftotext (poppler-utils) is needed");
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // Every topic title and the last non-empty line of the help must appear in the printed text.
  for (const std::string_view title : HelpTopicTitles())
    QVERIFY2(printed.contains(QString::fromUtf8(title.data(), title.size())), title.data());
  const QString last = v.help->Text().trimmed().section('\n', -1).trimmed();
  QVERIFY2(printed.contains(last), qPrintable(last));
}

QTEST_MAIN(HelpTest)
#include "help_viewer_test.moc"
