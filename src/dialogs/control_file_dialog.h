#pragma once
// What the dialogs that change a control file share: the remembered place
// and smallest size, the two title lines (control file and header), the File
// menu, Reload/Cancel/Done, and the "Save Changes?" question on Done.

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace v2 {

class ControlFile;
class ControlFileEditing;
class Vellory2Session;

struct DialogHooks {
  // The main window's instance offset (remembered places are kept without it).
  int instanceOffset = 0;
  // The host path Save As writes to, or nothing when the user cancels; the
  // save-file dialog when not set.
  std::function<std::optional<QString>(QWidget* parent)> chooseSaveAs;
};

// The two title lines of a control file and whether Save and Reload are offered.
struct ControlFileTitles {
  QString fileLine;
  QString headerLine;
  bool saveEnabled = false;
  bool reloadEnabled = false;
};
ControlFileTitles TitlesOf(const ControlFile& control);

// A dialog placed at its remembered position (an entry of the window
// position table) and remembered there when it closes.
class PlacedDialog : public QDialog {
  Q_OBJECT

 public:
  PlacedDialog(Vellory2Session& session, QWidget* parent, int positionEntry, QSize minimum, int instanceOffset);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Shows the pending message, if any, in an "Error" box. True when there was one.
  bool ShowPendingError();

  Vellory2Session& session_;

 private:
  int entry_;
  int offset_;
  bool placed_ = false;
};

class ControlFileDialog : public PlacedDialog {
  Q_OBJECT

 public:
  ControlFileDialog(Vellory2Session& session, QWidget* parent, const QString& title, int positionEntry, QSize minimum,
                    DialogHooks hooks, bool withPrint = false);

  // Writes to the current control file, or asks for a name without one.
  // False when nothing was written (cancelled or failed; a failure is shown).
  bool Save();
  bool SaveAs();
  // Closes, asking first when changes are not saved; stays open on Cancel
  // or when the save fails.
  void Done();
  // Takes the control file again as at opening.
  void Reload();
  // Closes without saving (the dialog's Cancel, Escape, the close box).
  void reject() override;

  // Refreshes the title lines and what Save and Reload offer.
  void ShowTitles();
  QLabel* FileLine() const { return fileLine_; }
  QLabel* HeaderLine() const { return headerLine_; }

 protected:
  // Writes the dialog's content to a control file (a Windows path); false
  // after a reported failure.
  virtual bool SaveTo(const std::string& windowsPath) = 0;
  virtual void ReloadContent() = 0;
  // What Cancel puts back before the dialog closes: with unsaved changes
  // to a control file, its lines and the tree as the file holds them.
  virtual void DropChanges();
  virtual void Print() {}

  ControlFileEditing& Editing();
  const ControlFile& Control();
  char SourceLetter();
  // Where the dialog's own controls go, between the title lines and the buttons.
  QVBoxLayout* Body() const { return body_; }

 private:
  bool SaveChecked(const std::string& windowsPath);

  DialogHooks hooks_;
  QLabel* fileLine_ = nullptr;
  QLabel* headerLine_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QAction* saveItem_ = nullptr;
  QPushButton* reload_ = nullptr;
};

}  // namespace v2
