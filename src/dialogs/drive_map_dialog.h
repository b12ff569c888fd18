#pragma once
// Drive letters for folders and mounted shares: the drive table as it is,
// a free letter given to a folder, a letter of the drive map file freed.
// Written to the drive map file of the program directory; nothing is mounted.

#include <QString>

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
  // The letters the drive map file names.
  std::string MappedLetters() const;
  bool WriteMap(char letter, const std::string& root);
  bool Refuse(const std::string& text);
  void SelectionChanged();

  QTableWidget* table_ = nullptr;
  QComboBox* letters_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QPushButton* map_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* disconnect_ = nullptr;
};

// The dialog as the Map Network Drive (0x243f) and Disconnect Network Drive
// (0x2440) commands open it.
int RunDriveMap(Vellory2Session& session, QWidget* parent, bool disconnect, const DialogHooks& hooks = {});

}  // namespace v2
