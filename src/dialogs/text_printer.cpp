/*
 * Prints plain text: PrintText asks with the print dialog, PrintOn paints the text and reports a
 * printer that cannot be opened, and PaintText lays out the pages. Layout unifies line ends,
 * expands tabs to stops of eight, and wraps lines to the number of columns that fit the width of
 * an 'M'. It then splits the lines into pages of the rows that fit below a two-line header,
 * printing only the pages in the printer's range.
 */
#include "dialogs/text_printer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

namespace v2 {
namespace {

constexpr int kTabWidth = 8;
constexpr qreal kPointSize = 9.5;
constexpr qreal kMarginMillimetres = 15.0;

// Each tab pads to the next multiple of 8 of the output length. For "ab\tc", "ab" is 2 long, so 6
// spaces are added before "c".
QString ExpandTabs(const QString& line) {
  if (!line.contains(u'\t')) return line;
  QString out;
  out.reserve(line.size() + kTabWidth);
  for (const QChar c : line) {
    if (c == u'\t') {
      out += QString(kTabWidth - out.size() % kTabWidth, u' ');
    } else {
      out += c;
    }
  }
  return out;
}

// Splits a line into pieces of at most `columns` characters, at the last
// blank of a piece where one lies in its second half, never between the two
// halves of a surrogate pair.
void WrapLine(const QString& line, int columns, QStringList& out) {
  qsizetype start = 0;
  while (line.size() - start > columns) {
    // Trace with columns 10 on "aaaaaa bbbbbbbb": the cut starts at 10, and the blank at 6 lies at
    // or after 5, so the cut moves to 7. The first piece is "aaaaaa " and the 8 b's fit whole in
    // the next.
    qsizetype cut = start + columns;
    // Stepping back when the cut lands on a low surrogate keeps a pair on one piece.
    if (line.at(cut).isLowSurrogate()) --cut;
    const qsizetype blank = line.lastIndexOf(u' ', cut - 1);
    // A blank before the middle of the piece, including one in an earlier piece, is ignored and
    // the piece is cut hard at `columns`.
    if (blank >= start + columns / 2) cut = blank + 1;
    out << line.mid(start, cut - start);
    start = cut;
  }
  // The remainder is always added, so an empty line still yields one empty printed line.
  out << line.mid(start);
}

}  // namespace

bool PaintText(QPrinter& printer, const QString& documentName, const QString& text) {
  // The document name is set here as well because PaintText can be called without PrintText.
  printer.setDocName(documentName);
  printer.setPageMargins(QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                         QPageLayout::Millimeter);
  QPainter painter;
  if (!painter.begin(&printer)) return false;

  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(kPointSize);
  painter.setFont(font);
  const QFontMetricsF metrics(font, &printer);
  QFont bold = font;
  bold.setBold(true);

  // The painter's origin is the top-left corner of the area inside the margins, so only that
  // area's size is used.
  const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  const qreal lineHeight = metrics.lineSpacing();
  const qreal headerHeight = 2 * lineHeight;
  // For example, a width of 4000 pixels with an 'M' of 50 pixels gives 80 columns; the count is
  // never below 1.
  const int columns = std::max(1, static_cast<int>(page.width() / metrics.horizontalAdvance(u'M')));
  const int rows = std::max(1, static_cast<int>((page.height() - headerHeight) / lineHeight));

  QString body = text;
  // CRLF is replaced first, because a lone-CR pass before it would turn each CRLF into two breaks.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  // A final newline is chopped so that it adds no empty last line and no extra page.
  if (body.endsWith(u'\n')) body.chop(1);
  QStringList lines;
  for (const QString& line : body.split(u'\n')) WrapLine(ExpandTabs(line), columns, lines);

  // This is a ceiling division with at least 1 page: 130 lines at 60 rows give 3 pages, and empty
  // text still gets one.
  const int pages = std::max<int>(1, static_cast<int>((lines.size() + rows - 1) / rows));
  // A page of 0 means no range was chosen; the last page is clamped to the page count.
  const int first = printer.fromPage() > 0 ? std::max(1, printer.fromPage()) : 1;
  const int last = printer.toPage() > 0 ? std::min(pages, printer.toPage()) : pages;
  for (int number = first; number <= last; ++number) {
    if (number != first) printer.newPage();
    painter.setFont(bold);
    const QString pageText = QStringLiteral("Page %1 of %2").arg(number).arg(pages);
    const QRectF header(page.left(), page.top(), page.width(), lineHeight);
    const QFontMetricsF boldMetrics(bold, &printer);
    // The document name gets the width left after the page text and a gap of two line heights,
    // elided in the middle and never below zero.
    const qreal nameWidth = page.width() - boldMetrics.horizontalAdvance(pageText) - 2 * lineHeight;
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter,
                     boldMetrics.elidedText(documentName, Qt::ElideMiddle, std::max<qreal>(0, nameWidth)));
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, pageText);
    painter.drawLine(QPointF(page.left(), header.bottom() + lineHeight / 3),
                     QPointF(page.right(), header.bottom() + lineHeight / 3));
    painter.setFont(font);
    const qsizetype from = static_cast<qsizetype>(number - 1) * rows;
    const qsizetype to = std::min<qsizetype>(lines.size(), from + rows);
    // The first baseline sits one ascent below the header block of two line heights.
    qreal y = page.top() + headerHeight + metrics.ascent();
    for (qsizetype i = from; i < to; ++i, y += lineHeight) painter.drawText(QPointF(page.left(), y), lines.at(i));
  }
  return painter.end();
}

bool PrintOn(QPrinter& printer, QWidget* parent, const QString& documentName, const QString& text) {
  if (PaintText(printer, documentName, text)) return true;
  // The name shown is the output file if one is set, otherwise the printer's name.
  const QString name = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  QMessageBox::warning(parent, QStringLiteral("Print"),
                       QStringLiteral("Print Failed: the printer \"%1\" could not be opened. Is a printer set up on "
                                      "this computer (Settings > Printers)?")
                           .arg(name));
  return false;
}

bool PrintText(QWidget* parent, const QString& documentName, const QString& text) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(documentName);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return false;
  // Painting can succeed while the printer still ends in an error or aborted state, so both states
  // count as failure.
  return PrintOn(printer, parent, documentName, text) && printer.printerState() != QPrinter::Error &&
         printer.printerState() != QPrinter::Aborted;
}

}  // namespace v2
