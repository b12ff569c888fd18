#pragma once
// Printing of plain text (a control file, a help topic): the print dialog,
// then pages in a monospaced font with a header line.

#include <QString>

class QPrinter;
class QWidget;

namespace v2 {

// Asks with the print dialog (no selection, no print-to-file) and prints the
// text as one document. False when the user cancels or the printer fails.
bool PrintText(QWidget* parent, const QString& documentName, const QString& text);

// The pages alone, on a printer already chosen (a PDF printer in tests):
// margins, the document name and "Page n of m" on top of every page, lines
// too long for the page wrapped. Honours the printer's page range. False
// when the printer could not be opened.
bool PaintText(QPrinter& printer, const QString& documentName, const QString& text);
// PaintText on a printer the user chose; one that cannot be opened (none is
// set up) is said in a box, not only on stderr. False then.
bool PrintOn(QPrinter& printer, QWidget* parent, const QString& documentName, const QString& text);

}  // namespace v2
