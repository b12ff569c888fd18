#pragma once
// Printing a plain text: the print dialog, then the text on as many pages
// as it needs, in a fixed-pitch font.

#include <QString>

class QPrinter;
class QWidget;

namespace v2 {

// Asks for a printer (no selection, no printing to a file) and prints the
// whole text. True when it was printed.
bool PrintText(QWidget* parent, const QString& documentName, const QString& text);

// The pages alone, on a printer that is set up already.
void PaintText(QPrinter& printer, const QString& documentName, const QString& text);

}  // namespace v2
