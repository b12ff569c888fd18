#include "dialogs/text_printer.h"

#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace v2 {

bool PrintText(QWidget* parent, const QString& documentName, const QString& text) {
  QPrinter printer;
  QPrintDialog dialog(&printer, parent);
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies);
  if (dialog.exec() != QDialog::Accepted) return false;
  PaintText(printer, documentName, text);
  return true;
}

void PaintText(QPrinter& printer, const QString& documentName, const QString& text) {
  printer.setDocName(documentName);
  QTextDocument document;
  QFont font({"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}, 9);
  font.setStyleHint(QFont::Monospace);
  document.setDefaultFont(font);
  document.setPlainText(text);
  document.print(&printer);
}

}  // namespace v2
