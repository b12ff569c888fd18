#pragma once
// Drive letters for folders and mounted shares: the drive table as it is,
// a free letter given to a folder, a letter of the drive map file freed.
// Written to the drive map file of the program directory; nothing is mounted.

#include <QString>

#include <optional>
#include <string>

#include "dialogs/control_file_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace v2 {

class DriveMapDialog : public PlacedDialog {
  Q_OBJECT

 public:
  DriveMapDialog(Vellory2Session& session, QWidget* parent, const QString& title, int instanceOffset = 0);

  // Gives a free letter to a folder (a host path). False, with the reason
  // shown, when the folder or the letter will not do or the file cannot be written.
  bool Map(char letter, const QString& folder);
  // Frees a letter of the drive map file.
  bool Disconnect(char letter);
  // The table and the free letters again.
  void Refresh();

  QTableWidget* Table() const { return table_; }
  QComboBox* FreeLetters() const { return letters_; }
  QLineEdit* Folder() const { return folder_; }

 private:
  std::string MapPath() const;
  // Shows why the drive map file was not changed, or the table as it is now.
  bool Changed(const std::optional<std::string>& refused);
  bool Refuse(const std::string& text);
  void SelectionChanged();

  QTableWidget* table_ = nullptr;
  QComboBox* letters_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QPushButton* map_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* disconnect_ = nullptr;
};

// Which command opened the dialog (its title): Map Network Drive (0x243f)
// or Disconnect Network Drive (0x2440).
enum class DriveMapMode { kMap, kDisconnect };
int RunDriveMap(Vellory2Session& session, QWidget* parent, DriveMapMode mode, const DialogHooks& hooks = {});

}  // namespace v2
