#pragma once
// Edit Control File: the whole control file as plain text, saved, reloaded
// or printed; the main window's Print, Save and Save As use it in a mode
// that does one of them and closes.

#include "dialogs/control_file_dialog.h"

class QPlainTextEdit;

namespace v2 {

// What the dialog does: stay open until the user closes it, or print, save
// or save as and close by itself.
enum class ControlFileMode { kInteractive, kPrint, kSave, kSaveAs };

class EditControlFileDialog : public ControlFileDialog {
  Q_OBJECT

 public:
  using Mode = ControlFileMode;
  using enum ControlFileMode;
  // A control-file line holds at most this many characters: a longer one
  // would be read back in pieces, as two lines.
  static constexpr int kLineChars = 8195;

  EditControlFileDialog(Vellory2Session& session, QWidget* parent, DialogHooks hooks = {});

  // False when the text could not be held ("Insufficient Memory Storage"
  // reported). A line the file holds in pieces is shown whole; `warn` says
  // that it cannot be saved as it is.
  bool Fill(bool warn = true);
  QPlainTextEdit* Editor() const { return editor_; }
  void Print() override;
  // The document name of a print: the control file, or the proposed name.
  QString DocumentName();

 protected:
  bool SaveTo(const std::string& windowsPath) override;
  void ReloadContent() override;

 private:
  QPlainTextEdit* editor_ = nullptr;
};

// The dialog as the main window opens it in `mode`. Returns the dialog's
// result (QDialog::Accepted or Rejected).
int RunEditControlFile(Vellory2Session& session, QWidget* parent, ControlFileMode mode, const DialogHooks& hooks = {});

}  // namespace v2
