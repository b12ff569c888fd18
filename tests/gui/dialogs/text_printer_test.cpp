// Printing plain text: pages printed to PDF and read back with pdftotext.

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "dialogs/text_printer.h"

using namespace v2;

namespace {

// Waits up to 30 seconds; on timeout or a nonzero exit it returns "<program failed>" instead of
// output, so later contains() checks fail showing that text rather than reading empty output.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints straight through PaintText with a printer set up here, so no dialog is shown; every call
// writes out.pdf in `dir`, overwriting an earlier one.
QString PrintToPdf(const QTemporaryDir& dir, const QString& name, const QString& text) {
  const QString path = dir.filePath(QStringLiteral("out.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  PaintText(printer, name, text);
  return path;
}

int PageCount(const QString& pdf) {
  // pdfinfo prints a "Pages:" line; the number after it is the count.
  const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run("pdfinfo", {pdf}));
  // -1 when no such line is found, which includes a failed pdfinfo run.
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Removes every whitespace character, so text can be compared without caring where the printer
// wrapped lines or pdftotext put spaces.
QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

}  // namespace

class TextPrinterTest : public QObject {
  Q_OBJECT

 private slots:
  void controlFileLinesArePrinted();
  void longLinesWrapInsideThePage();
  void manyLinesMakeNumberedPages();
  void emptyTextPrintsOneHeaderPage();
  void dialogOffersNoSelectionNorFile();
  void aPrinterThatCannotBeOpenedIsSaid();
};

void TextPrinterTest::controlFileLinesArePrinted() {
  QTemporaryDir dir;
  const QString text = QStringLiteral(
      "[Header]\r\nNightly backup\r\n\r\n[Total Mkdir Copy Delete]\r\n\"?:\\Data\\Mail\"\r\n?:\\Documents /XF*.tmp\r\n"
      "\tTabbed\r\n");
  // The name is expected on the page together with a "Page 1 of 1" line.
  const QString pdf = PrintToPdf(dir, QStringLiteral("Vellory2_User"), text);
  // -layout keeps each printed line on one output line, so whole lines such as "?:\Documents
  // /XF*.tmp" can be matched.
  const QString out = Run("pdftotext", {"-layout", pdf, "-"});
  for (const char* line : {"[Header]", "Nightly backup", "[Total Mkdir Copy Delete]", "\"?:\\Data\\Mail\"",
                           "?:\\Documents /XF*.tmp", "Tabbed", "Vellory2_User", "Page 1 of 1"}) {
    QVERIFY2(out.contains(line), qPrintable(QString::fromUtf8(line) + QStringLiteral(" missing from:\n") + out));
  }
  QCOMPARE(PageCount(pdf), 1);
}

void TextPrinterTest::longLinesWrapInsideThePage() {
  QTemporaryDir dir;
  QString words;
  // 60 words "word00 " to "word59 ", padded to two digits so each one is matched exactly later.
  for (int i = 0; i < 60; ++i) words += QStringLiteral("word%1 ").arg(i, 2, 10, QChar(u'0'));
  // 403 characters without a space, so this line can only be broken inside the run.
  const QString unbroken = QString(400, u'x') + QStringLiteral("END");
  const QString pdf = PrintToPdf(dir, QStringLiteral("wide"), words + "\n" + unbroken + "\n");

  // Every character is on the page, in order.
  const QString out = Run("pdftotext", {pdf, "-"});
  // Squeezed, the words must be followed straight by the x run and END, with nothing lost or
  // reordered.
  QVERIFY(Squeezed(out).contains(Squeezed(words) + QString(400, u'x') + "END"));
  // No word reaches into the right margin (the page is 595 points wide, 15 mm = 42.5).
  const QString boxes = Run("pdftotext", {"-bbox", pdf, "-"});
  const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\""));
  const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\""));
  // -bbox gives the page width in points and each word's box.
  const double width = page.match(boxes).captured(1).toDouble();
  QVERIFY(width > 500);
  int count = 0;
  for (const auto& match : word.globalMatch(boxes)) {
    ++count;
    // 40 points is a little inside the 42.5-point margin, on the left and, measured against the
    // width, on the right.
    QVERIFY2(match.captured(1).toDouble() >= 40, qPrintable(match.captured(0)));
    QVERIFY2(match.captured(2).toDouble() <= width - 40, qPrintable(match.captured(0)));
  }
  // More boxes than the 60 words, since the x run adds at least one.
  QVERIFY(count > 60);
  // Words are not split by the wrap.
  for (int i = 0; i < 60; ++i) QVERIFY(out.contains(QStringLiteral("word%1").arg(i, 2, 10, QChar(u'0'))));
}

void TextPrinterTest::manyLinesMakeNumberedPages() {
  QTemporaryDir dir;
  QString text;
  for (int i = 1; i <= 150; ++i) text += QStringLiteral("?:\\Line%1\r\n").arg(i);
  const QString pdf = PrintToPdf(dir, QStringLiteral("long.ini"), text);
  const int pages = PageCount(pdf);
  QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
  // -f and -l limit the output to the last page, which must carry the footer, the name and the
  // final line.
  const QString last = Run("pdftotext", {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
  QVERIFY(last.contains(QStringLiteral("Page %1 of %1").arg(pages)));
  QVERIFY(last.contains("long.ini"));
  QVERIFY(last.contains("?:\\Line150"));
  const QString all = Run("pdftotext", {pdf, "-"});
  // The "\n" after each number keeps "?:\Line1" from matching inside "?:\Line15".
  for (int i = 1; i <= 150; ++i) QVERIFY(all.contains(QStringLiteral("?:\\Line%1\n").arg(i)));
}

void TextPrinterTest::emptyTextPrintsOneHeaderPage() {
  QTemporaryDir dir;
  const QString pdf = PrintToPdf(dir, QStringLiteral("empty"), QString());
  // Empty text still makes one page with its header and footer.
  QCOMPARE(PageCount(pdf), 1);
  QVERIFY(Run("pdftotext", {pdf, "-"}).contains("Page 1 of 1"));
}

void TextPrinterTest::dialogOffersNoSelectionNorFile() {
  bool seen = false;
  // The zero-delay timer fires once PrintText's modal dialog is running; it checks the options and
  // rejects, which makes PrintText return false, and `seen` proves the dialog was found at all.
  QTimer::singleShot(0, [&seen] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen = true;
    QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintSelection));
    QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintToFile));
    dialog->reject();
  });
  QVERIFY(!PrintText(nullptr, QStringLiteral("doc"), QStringLiteral("text")));
  QVERIFY(seen);
}

void TextPrinterTest::aPrinterThatCannotBeOpenedIsSaid() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // A directory that does not exist, so the printer cannot open its output file.
  printer.setOutputFileName(QStringLiteral("/nonexistent/folder/out.pdf"));
  QString said;
  // Reads and accepts the message box PrintOn shows, so the test does not wait on it.
  QTimer::singleShot(0, [&said] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    said = box->text();
    box->accept();
  });
  QVERIFY(!PrintOn(printer, nullptr, QStringLiteral("doc"), QStringLiteral("text")));
  QVERIFY2(
      said.startsWith(QStringLiteral("Print Failed: the printer \"/nonexistent/folder/out.pdf\" could not be opened")),
      qPrintable(said));
}

QTEST_MAIN(TextPrinterTest)
#include "text_printer_test.moc"
