// Edit Control File: the control file as text, saved, reloaded, printed;
// Cancel and failed writes never change the file.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "dialog_support.h"
#include "dialogs/edit_control_file_dialog.h"
#include "dialogs/text_printer.h"

using namespace v2;
using namespace v2::test;

class EditControlFileTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheControlLines();
  void typingThenCancelLeavesTheFileAsItWas();
  void saveWritesTheEditedText();
  void editedAllowedDrivesAreSaved();
  void failedSaveKeepsTheFileAndTheText();
  void overlongLineIsNotSaved();
  void overlongLineInTheFileIsShownWholeAndNeverSplit();
  void doneAsksBeforeLeavingChanges();
  void saveAsModeWritesANewFileAndMakesItCurrent();
  void saveAsOffTheProgramDriveIsRefused();
  void printedControlFileHoldsItsLines();
};

namespace {

// The fixture's directory holds drive C under "c", so this is the file the dialog names
// C:\ctl\mine.ini.
std::string ControlPath(const GuiFixture& f) { return f.dir.Path() + "/c/ctl/mine.ini"; }

// Makes the fixture's control file current. A failed compare here is recorded, but the calling
// test runs on.
void Load(GuiFixture& f) { QCOMPARE(f.session->Backup().commands.SetControlFile(GuiFixture::kControlFile), 1); }

}  // namespace

void EditControlFileTest::showsTheControlLines() {
  GuiFixture f;
  Load(f);
  EditControlFileDialog dialog(*f.session, nullptr);
  QVERIFY(dialog.Fill());
  const QString text = dialog.Editor()->toPlainText();
  QVERIFY(text.startsWith("[D.EXE]\n\"?:\\ctl\"\n"));
  QVERIFY(text.contains("[Total Mkdir Copy Delete]\n\"?:\\Data\"\n"));
  QCOMPARE(dialog.FileLine()->text(), QString("Control File: \"C:\\ctl\\mine.ini\""));
  QCOMPARE(dialog.HeaderLine()->text(), QString("Nightly"));
  // Filling the editor from the file is not an edit, so no content change is flagged.
  QVERIFY(!f.session->Backup().control.Changes().content);
}

void EditControlFileTest::typingThenCancelLeavesTheFileAsItWas() {
  GuiFixture f;
  Load(f);
  const std::string before = TempDir::ReadFile(ControlPath(f));
  EditControlFileDialog dialog(*f.session, nullptr);
  QVERIFY(dialog.Fill());
  dialog.show();
  dialog.Editor()->setFocus();
  // Real key clicks mark the content changed, and they need the editor shown and focused.
  QTest::keyClicks(dialog.Editor(), "?:\\Typed");
  QVERIFY(f.session->Backup().control.Changes().content);
  // Cancel must drop the typed text from the file on disk and from the control lines held in
  // memory, and it must clear every change flag.
  dialog.reject();
  QCOMPARE(TempDir::ReadFile(ControlPath(f)), before);
  QVERIFY(!f.session->Backup().control.Changes().Any());
  for (const ControlLine& line : f.session->Backup().control.Lines())
    QVERIFY(line.text.find("Typed") == std::string::npos);
}

void EditControlFileTest::saveWritesTheEditedText() {
  GuiFixture f;
  Load(f);
  EditControlFileDialog dialog(*f.session, nullptr);
  QVERIFY(dialog.Fill());
  dialog.Editor()->appendPlainText("?:\\Data\\Mail /XF*.tmp");
  QVERIFY(dialog.Save());
  const std::string written = TempDir::ReadFile(ControlPath(f));
  // Lines are written with CRLF endings, whatever the editor holds.
  QVERIFY(written.find("?:\\Data\\Mail /XF*.tmp\r\n") != std::string::npos);
  // A successful save clears the change flags, so leaving the dialog afterwards has nothing to
  // ask.
  QVERIFY(!f.session->Backup().control.Changes().Any());
  // The editor shows what was written.
  QVERIFY(dialog.Editor()->toPlainText().contains("?:\\Data\\Mail /XF*.tmp"));
  QCOMPARE(f.AskedContaining(""), 0);
}

void EditControlFileTest::editedAllowedDrivesAreSaved() {
  GuiFixture f;
  Load(f);
  EditControlFileDialog dialog(*f.session, nullptr);
  QVERIFY(dialog.Fill());
  // The note under the editor warns that saving rebuilds the header and comment blocks.
  QVERIFY(dialog.findChild<QLabel*>("saveNote")->text().contains("[Header] and [Comments] blocks anew"));
  QString text = dialog.Editor()->toPlainText();
  // Removes the whole [Allowed Drives] block, up to the next "[" or the end, so the two keys added
  // below are the only ones.
  static const QRegularExpression keys("\\[Allowed Drives\\][^\\[]*", QRegularExpression::CaseInsensitiveOption);
  text.remove(keys);
  text += "\n[Allowed Drives]\nASD=--C\nABD=----E\n";
  dialog.Editor()->setPlainText(text);
  QVERIFY(dialog.Save());
  const std::string written = TempDir::ReadFile(ControlPath(f));
  // Written as every mask is, one place a letter.
  const std::string source = "--C" + std::string(23, '-'), backup = "----E" + std::string(21, '-');
  QVERIFY2(written.find("ASD=" + source + "\r\n") != std::string::npos, written.c_str());
  QVERIFY2(written.find("ABD=" + backup + "\r\n") != std::string::npos, written.c_str());
  // The saved masks are also read back into the session's allowed drives.
  QCOMPARE(f.session->Backup().control.Allowed().source, source);
  QCOMPARE(f.session->Backup().control.Allowed().backup, backup);
}

void EditControlFileTest::failedSaveKeepsTheFileAndTheText() {
  GuiFixture f;
  Load(f);
  const std::string before = TempDir::ReadFile(ControlPath(f));
  EditControlFileDialog dialog(*f.session, nullptr);
  QVERIFY(dialog.Fill());
  dialog.Editor()->appendPlainText("?:\\Data\\Mail");
  {
    // Writes into the ctl folder fail only while this object lives, so the block ends it before
    // the file is checked.
    FailingWrites failing(f.dir.Path() + "/c/ctl");
    QVERIFY(!dialog.Save());
  }
  QCOMPARE(TempDir::ReadFile(ControlPath(f)), before);
  QVERIFY(dialog.Editor()->toPlainText().contains("?:\\Data\\Mail"));
  // After the failed save the content is still flagged changed, and a single message titled Error
  // is the only one asked.
  QVERIFY(f.session->Backup().control.Changes().content);
  QCOMPARE(f.asked.size(), std::size_t{1});
  QCOMPARE(f.asked[0].title, std::string("Error"));
  // Nothing is left behind beside it.
  QCOMPARE(QDir(QString::fromStdString(f.dir.Path() + "/c/ctl")).entryList(QDir::Files), QStringList{"mine.ini"});
}

void EditControlFileTest::overlongLineIsNotSaved() {
  GuiFixture f;
  Load(f);
  const std::string before = TempDir::ReadFile(ControlPath(f));
  EditControlFileDialog dialog(*f.session, nullptr);
  QVERIFY(dialog.Fill());
  // A line of exactly the limit is saved; one more character is refused.
  dialog.Editor()->appendPlainText("?:\\" + QString(EditControlFileDialog::kLineChars - 3, u'x'));
  QVERIFY(dialog.Save());
  dialog.Editor()->appendPlainText("?:\\" + QString(EditControlFileDialog::kLineChars - 2, u'y'));
  // Read after the first save, so the refused second save must leave the file as the first save
  // wrote it.
  const std::string saved = TempDir::ReadFile(ControlPath(f));
  QVERIFY(!dialog.Save());
  QCOMPARE(TempDir::ReadFile(ControlPath(f)), saved);
  QVERIFY(f.AskedContaining("longer than 8195 characters - Not Saved") == 1);
  QVERIFY(saved != before);
}

// A line the file holds that is too long to read whole is shown whole, and no
// save (in the dialog or the window's Save) splits it.
void EditControlFileTest::overlongLineInTheFileIsShownWholeAndNeverSplit() {
  GuiFixture f;
  const std::string carg = "CARG=/fm/a-s/cp/s/rs/nf/e " + std::string(8200, 'z');
  f.dir.WriteFile("c/ctl/mine.ini", "[Copy]\r\n" + carg + "\r\n\"?:\\Data\"\r\n");
  Load(f);
  const std::string before = TempDir::ReadFile(ControlPath(f));
  {
    EditControlFileDialog dialog(*f.session, nullptr);
    QVERIFY(dialog.Fill());
    QCOMPARE(f.AskedContaining("Line 2 is longer than 8195 characters: shown whole"), 1);
    const QStringList lines = dialog.Editor()->toPlainText().split(u'\n');
    // The long line appears as one editor line, and the next file line follows at index 2 rather
    // than a split-off tail.
    QCOMPARE(lines.value(1), QString::fromStdString(carg));
    QCOMPARE(lines.value(2), QString("\"?:\\Data\""));
    QVERIFY(!dialog.Save());
    QCOMPARE(f.AskedContaining("Line 2 is longer than 8195 characters - Not Saved"), 1);
  }
  // With no dialog from this test left, the kSave mode refuses the same line and returns Rejected,
  // and the file stays byte for byte as written.
  QCOMPARE(RunEditControlFile(*f.session, nullptr, ControlFileMode::kSave), int(QDialog::Rejected));
  QCOMPARE(f.AskedContaining("shown whole"), 1);  // a save mode only refuses
  QCOMPARE(TempDir::ReadFile(ControlPath(f)), before);
}

void EditControlFileTest::doneAsksBeforeLeavingChanges() {
  // Each answer to the Save Changes? question, with whether the dialog then closes and whether the
  // appended line reaches the file: Cancel keeps it open and unwritten, No closes it unwritten,
  // Yes closes it and writes.
  struct Case {
    MessageResult answer;
    bool closes;
    bool written;
  };
  for (const Case c : {Case{MessageResult::Cancel, false, false}, Case{MessageResult::No, true, false},
                       Case{MessageResult::Yes, true, true}}) {
    GuiFixture f;
    Load(f);
    // The answer is chosen by the message title, while the question text names the file.
    AnswerByTitle(f, {{"Save Changes?", c.answer}});
    EditControlFileDialog dialog(*f.session, nullptr);
    QVERIFY(dialog.Fill());
    dialog.show();
    dialog.Editor()->appendPlainText("?:\\Data\\Mail");
    dialog.Done();
    QCOMPARE(f.AskedContaining("Save File: \"C:\\ctl\\mine.ini\"?"), 1);
    QCOMPARE(dialog.isVisible(), !c.closes);
    QCOMPARE(TempDir::ReadFile(ControlPath(f)).find("?:\\Data\\Mail") != std::string::npos, c.written);
  }
}

void EditControlFileTest::saveAsModeWritesANewFileAndMakesItCurrent() {
  GuiFixture f;
  Load(f);
  int asked = 0;
  const QString target = QString::fromStdString(f.dir.Path() + "/c/ctl/other.ini");
  // SaveAsTo answers the file name prompt with target and counts the prompts in asked. The run
  // ends Accepted once the new file is written.
  QCOMPARE(RunEditControlFile(*f.session, nullptr, EditControlFileDialog::kSaveAs, SaveAsTo(target, &asked)),
           int(QDialog::Accepted));
  QCOMPARE(asked, 1);
  // The new file becomes the session's control file, named in drive form.
  QCOMPARE(f.session->Backup().control.Path(), std::string("C:\\ctl\\other.ini"));
  QVERIFY(TempDir::ReadFile(target.toStdString()).find("\"?:\\Data\"") != std::string::npos);
  // Cancelling the name writes nothing.
  QCOMPARE(RunEditControlFile(*f.session, nullptr, EditControlFileDialog::kSaveAs, SaveAsTo(std::nullopt)),
           int(QDialog::Rejected));
}

void EditControlFileTest::saveAsOffTheProgramDriveIsRefused() {
  GuiFixture f;
  // With the program on C:, a file under the fixture's "e" folder, which is drive E, is off the
  // program drive.
  f.session->Backup().control.SetProgramDirectory("C:\\");
  Load(f);
  const QString target = QString::fromStdString(f.dir.Path() + "/e/mine.ini");
  QCOMPARE(RunEditControlFile(*f.session, nullptr, EditControlFileDialog::kSaveAs, SaveAsTo(target)),
           int(QDialog::Rejected));
  QVERIFY(!QFile::exists(target));
  QCOMPARE(f.AskedContaining("program drive C:"), 1);
}

void EditControlFileTest::printedControlFileHoldsItsLines() {
  GuiFixture f;
  Load(f);
  EditControlFileDialog dialog(*f.session, nullptr);
  QVERIFY(dialog.Fill());
  QTemporaryDir out;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(out.filePath("ctl.pdf"));
  // Printed through PaintText with the dialog's document name and editor text, then read back as
  // text with pdftotext.
  PaintText(printer, dialog.DocumentName(), dialog.Editor()->toPlainText());
  QProcess text;
  text.start("pdftotext", {out.filePath("ctl.pdf"), "-"});
  QVERIFY(text.waitForFinished());
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // The printed text holds the control file's path.
  QVERIFY(printed.contains("C:\\ctl\\mine.ini"));
  for (const ControlLine& line : f.session->Backup().control.Lines())
    QVERIFY2(printed.contains(QString::fromStdString(line.text)), line.text.c_str());
}

QTEST_MAIN(EditControlFileTest)
#include "edit_control_file_dialog_test.moc"
