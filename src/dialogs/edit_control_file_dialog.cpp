/*
 * Edits a whole control file as plain text. Fill turns the control file's lines into the editor's
 * text and clears the content-changed flag, and each user edit sets it again and refreshes the
 * titles. SaveTo goes the other way: it splits the text into lines, checks their length, takes the
 * allowed drives, writes through the editing object and refills from what was written.
 * RunEditControlFile fills first, then prints, saves or saves as without showing the dialog, or
 * runs it.
 */
#include "dialogs/edit_control_file_dialog.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <new>

#include "dialogs/text_printer.h"
#include "platform/text.h"
#include "services/reporter.h"
#include "session/vellory2_session.h"

namespace v2 {

EditControlFileDialog::EditControlFileDialog(Vellory2Session& session, QWidget* parent, DialogHooks hooks)
    : ControlFileDialog(session, parent, QStringLiteral("Edit Control File"), WindowPositions::kEditControlFile,
                        QSize(500, 300), std::move(hooks), true) {
  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QStringLiteral("editor"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::Monospace);
  editor_->setFont(font);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setTabChangesFocus(false);
  auto* note = new QLabel(QStringLiteral("Saving writes the [Header] and [Comments] blocks anew (the header line "
                                         "gets the date of the save) and takes the allowed drives from the ASD=, "
                                         "ABD= and AMBD= lines."),
                          this);
  note->setObjectName(QStringLiteral("saveNote"));
  note->setWordWrap(true);
  Body()->addWidget(note);
  Body()->addWidget(editor_);
  resize(640, 480);
  // Each edit marks the content unsaved, which the base dialog's Done uses to ask about saving;
  // Fill blocks this signal so loading does not count as an edit.
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    Editing().Changes().content = true;
    ShowTitles();
  });
}

// Pieces of a continuing line are joined with no line end between them, so the editor shows the
// line whole. With lines "a", "b" (continues) and "c" the text is "a\nbc\n" and overlong is 2, the
// shown line holding the joined pieces.
bool EditControlFileDialog::Fill(bool warn) {
  int overlong = 0;  // the first line read in pieces, counted as the editor shows it
  try {
    QString text;
    int shown = 1;
    for (const ControlLine& line : Control().Lines()) {
      text += QString::fromStdString(line.text);
      if (line.continues) {
        if (overlong == 0) overlong = shown;
        continue;
      }
      text += u'\n';
      ++shown;
    }
    // setPlainText would fire textChanged and mark the content changed; the blocker leaves the
    // flag to be set below.
    const QSignalBlocker quiet(editor_);
    editor_->setPlainText(text);
  } catch (const std::bad_alloc&) {
    session_.Errors().Message("Insufficient Memory Storage");
    ShowPendingError();
    return false;
  }
  Editing().Changes().content = false;
  ShowTitles();
  // Only the interactive open warns; the save modes meet the long line when SaveTo refuses it.
  if (warn && overlong != 0) {
    session_.Errors().Message("Line %d is longer than %d characters: shown whole here, it is not saved until shortened",
                              overlong, kLineChars);
    ShowPendingError();
  }
  return true;
}

bool EditControlFileDialog::SaveTo(const std::string& windowsPath) {
  // Splitting "a\nb\n" gives "a", "b" and an empty last piece; only that last empty piece is
  // dropped, so the file gets two lines, while an empty line in the middle is kept.
  const QStringList texts = editor_->toPlainText().split(u'\n');
  ControlLines lines;
  lines.reserve(static_cast<std::size_t>(texts.size()));
  for (qsizetype i = 0; i < texts.size(); ++i) {
    // The editor ends the last line with a line end, as the file does.
    if (i + 1 == texts.size() && texts[i].isEmpty()) break;
    const std::string text = texts[i].toStdString();
    // CharCount measures the UTF-8 text; a line over kLineChars would be read back as two lines,
    // so the save stops here before anything is written.
    if (CharCount(text) > kLineChars) {
      session_.Errors().Message("Line %d is longer than %d characters - Not Saved", static_cast<int>(i + 1),
                                kLineChars);
      return false;
    }
    lines.push_back(MakeControlLine(text));
  }
  // The allowed drives as edited; the writer renews the [Header] and [Comments] blocks.
  Editing().TakeAllowedDrives(lines);
  // A negative result from Write is a failure and leaves the editor text as it was.
  if (Editing().Write(lines, false, windowsPath) < 0) return false;
  // The writer adds what it keeps up to date (the header's date, the drives).
  return Fill(false);
}

void EditControlFileDialog::ReloadContent() { Fill(); }

QString EditControlFileDialog::DocumentName() {
  return Control().Valid() ? QString::fromStdString(Control().Path()) : QStringLiteral("Vellory2_User");
}

void EditControlFileDialog::Print() { PrintText(this, DocumentName(), editor_->toPlainText()); }

// Fill warns only when the dialog will be shown; a failed fill returns Rejected before any mode
// runs. Print always counts as Accepted, and Save and Save As report whether something was
// written.
int RunEditControlFile(Vellory2Session& session, QWidget* parent, ControlFileMode mode, const DialogHooks& hooks) {
  EditControlFileDialog dialog(session, parent, hooks);
  // A save mode's own refusal says it when a line is too long.
  if (!dialog.Fill(mode == ControlFileMode::kInteractive)) return QDialog::Rejected;
  switch (mode) {
    case ControlFileMode::kPrint: dialog.Print(); return QDialog::Accepted;
    case ControlFileMode::kSave: return dialog.Save() ? QDialog::Accepted : QDialog::Rejected;
    case ControlFileMode::kSaveAs: return dialog.SaveAs() ? QDialog::Accepted : QDialog::Rejected;
    case ControlFileMode::kInteractive: break;
  }
  return dialog.exec();
}

}  // namespace v2
