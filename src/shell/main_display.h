#pragma once
// The backup plan between the toolbars and the status bar: the control file
// and its header, the source and backup drive selectors with the swap
// button, the Verify line, the presets, a selector and a result line for
// each action, Execute and Done. A layout table of 22 records places them
// on every resize; the controls send their ids to the window's commands.

#include <QFont>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "shell/command_ids.h"
#include "shell/qt_layout.h"

class QComboBox;
class QWidget;

namespace v2 {

class ControlFile;
class Vellory2Session;

// The two control-file lines and whether Save and Reload are offered.
struct ControlFileView {
  std::string fileLine;
  std::string headerLine;
  bool saveEnabled = false;
  bool reloadEnabled = false;
};
ControlFileView ViewOfControlFile(const ControlFile& control);

// Sets the control-file lines of a window (or dialog) whose controls carry
// the ids 0x8011 and 0x8012, and enables its Save (8207) and Reload (32788)
// controls.
void ShowControlFile(QWidget& window, const ControlFile& control);

class MainDisplay : public QObject {
  Q_OBJECT

 public:
  // The form's controls are children of `form`; they send their ids to `command`.
  MainDisplay(QWidget& form, Vellory2Session& session, const QFont& font, std::function<void(int id)> command);

  // The 22 records of the form.
  static std::vector<LayoutRecord> Records();

  // Lays the form out in its widget (creating the controls the first time).
  int Layout();
  // Fills texts and selectors from the settings, the control file and the totals.
  void ShowPlan();
  // Refills the drive selectors when the drive list changed, and selects the letters.
  void FillDriveSelectors();
  // A selector's choice changed: the action state or the drive letter follows.
  void SelectorChanged(int id);
  // The wheel over a drive selector: `notches` entries on in the drive list
  // (back when negative), stopping at its ends. False when nothing moved.
  bool WheelDrive(int id, int notches);

  QWidget* Control(int id) const;
  QComboBox* Selector(int id) const;
  LayoutTable& Table() { return table_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Wire();
  // The drive list entries a drive selector shows.
  std::vector<std::string> DriveEntries(int id) const;
  void SetText(int id, const std::string& text);

  QWidget& form_;
  Vellory2Session& session_;
  std::function<void(int)> command_;
  LayoutTable table_;
  std::vector<std::string> sourceShown_;
  std::vector<std::string> backupShown_;
  int wheelRest_ = 0;  // wheel distance below a notch, kept for the next turn
};

}  // namespace v2
