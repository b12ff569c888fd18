/*
 * Shows the drive table with each lettered drive's folder, label, type and the source of its
 * letter, and lets the user give a free letter to a folder or free a letter the drive map file
 * holds. Refresh rebuilds both the table and the free-letter list from the session's DriveMapping
 * and a fresh mount list on each call. Map and Disconnect hand their change to the mapping and
 * then go through Changed, which either shows the refusal in an Error box or refreshes. When the
 * letters were given for the run, the map controls are disabled.
 */
#include "dialogs/drive_map_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "backup/backup_drives.h"
#include "platform/drive_table.h"
#include "platform/text.h"
#include "platform/volume.h"
#include "session/vellory2_session.h"

namespace v2 {

namespace {

// Column order of the table; kColumns is the count and sizes the cells array filled for each row
// in Refresh, so a new column goes before it and needs its own header label and cell.
enum Column { kLetter, kFolder, kLabel, kType, kFrom, kColumns };

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The -1 position entry and the 500x300 minimum go to PlacedDialog; the dialog then opens at
// 680x420 and is filled by Refresh only at the end of construction, once every widget it touches
// exists.
DriveMapDialog::DriveMapDialog(Vellory2Session& session, QWidget* parent, const QString& title, int instanceOffset)
    : PlacedDialog(session, parent, -1, QSize(500, 300), instanceOffset) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);

  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("drives"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Drive"), QStringLiteral("Folder"), QStringLiteral("Label"),
                                     QStringLiteral("Type"), QStringLiteral("Letter from")});
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(kFolder, QHeaderView::Stretch);
  layout->addWidget(table_, 1);

  auto* note = new QLabel(this);
  note->setWordWrap(true);
  note->setObjectName(QStringLiteral("note"));
  layout->addWidget(note);

  auto* form = new QGridLayout;
  letters_ = new QComboBox(this);
  letters_->setObjectName(QStringLiteral("letter"));
  folder_ = new QLineEdit(this);
  folder_->setObjectName(QStringLiteral("folder"));
  folder_->setPlaceholderText(QStringLiteral("A folder or a mounted share, e.g. /mnt/nas/photos"));
  browse_ = new QPushButton(QStringLiteral("Browse..."), this);
  map_ = new QPushButton(QStringLiteral("Map Drive Letter"), this);
  map_->setObjectName(QStringLiteral("map"));
  disconnect_ = new QPushButton(QStringLiteral("Disconnect Drive Letter"), this);
  disconnect_->setObjectName(QStringLiteral("disconnect"));
  form->addWidget(new QLabel(QStringLiteral("Drive:"), this), 0, 0);
  form->addWidget(letters_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("Folder:"), this), 0, 2);
  form->addWidget(folder_, 0, 3);
  form->addWidget(browse_, 0, 4);
  form->setColumnStretch(3, 1);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton(QStringLiteral("Done"), this);
  buttons->addWidget(map_);
  buttons->addWidget(disconnect_);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // Browse, Map and Disconnect are kept from acting as the dialog's default button on Enter; Done
  // is left as it was.
  for (QPushButton* button : {browse_, map_, disconnect_}) button->setAutoDefault(false);

  connect(browse_, &QPushButton::clicked, this, [this] {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Folder for the Drive Letter"), folder_->text());
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  connect(map_, &QPushButton::clicked, this, [this] {
    // The combo's entries read like "E:", so the first character is the letter; nothing is done
    // while the list is empty.
    if (letters_->currentIndex() >= 0) Map(letters_->currentText().at(0).toLatin1(), folder_->text());
  });
  connect(disconnect_, &QPushButton::clicked, this, [this] {
    const int row = table_->currentRow();
    // The letter comes from the selected row's Drive cell ("E:" gives 'E'); SelectionChanged
    // enables this button only for rows from the drive map file.
    if (row >= 0) Disconnect(table_->item(row, kLetter)->text().at(0).toLatin1());
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });

  // Letters given by --drives or the environment bypass the map file, so the controls that would
  // map are disabled; Disconnect is not disabled here, but SelectionChanged never enables it
  // because every row then reads "--drives".
  if (session_.DriveMap().Given()) {
    note->setText(
        QStringLiteral("The drive letters are set by --drives or VELLORY2_DRIVES for this run of the "
                       "program; the drive map file is not used."));
    for (QWidget* w : std::initializer_list<QWidget*>{letters_, folder_, browse_, map_}) w->setEnabled(false);
  } else {
    note->setText(
        Text(Format("Letters given here are kept in %s; a share must be mounted before its letter "
                    "can be used.",
                    MapPath().c_str())));
  }
  resize(680, 420);
  Refresh();
}

std::string DriveMapDialog::MapPath() const { return session_.DriveMap().MapPath(); }

// Rebuilds everything from scratch: the drive table, the mount list read now and, unless letters
// were given for the run, the letters the map file holds. The combo's current text is saved before
// clear() so the same free letter can be chosen again.
void DriveMapDialog::Refresh() {
  const DriveMapping& mapping = session_.DriveMap();
  const DriveTable& drives = mapping.Drives();
  const std::vector<MountEntry> mounts = ReadMountInfo();
  const std::string mapped = mapping.Given() ? std::string() : mapping.MappedLetters();
  const QString current = letters_->currentText();
  table_->setRowCount(0);
  letters_->clear();
  // Every letter A to Z lands in exactly one place: a letter with no root becomes a free entry in
  // the combo, and one with a root becomes a table row.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string* root = drives.Root(letter);
    if (root == nullptr) {
      letters_->addItem(QStringLiteral("%1:").arg(QChar(letter)));
      continue;
    }
    QString label;
    QString type = QStringLiteral("Not Ready");
    // Label and type stay empty and "Not Ready" unless the drive is present and its volume is
    // found among the mounts; the type text loses its parentheses and outer spaces, so "(x y)"
    // shows as "x y".
    if (drives.Present(letter)) {
      if (const auto volume = drives.Volume(letter, mounts)) {
        label = Text(volume->label);
        type = Text(std::string(DriveTypeText(volume->driveType))).remove(u'(').remove(u')').trimmed();
      }
    }
    // Source of the letter, first match wins: every letter is "--drives" for a given map, then the
    // map file's letters, then C as the system root; any other letter is a mount found on the
    // host.
    QString from = QStringLiteral("found mount");
    if (mapping.Given())
      from = QStringLiteral("--drives");
    else if (mapped.find(letter) != std::string::npos)
      from = QStringLiteral("drive map file");
    else if (letter == 'C')
      from = QStringLiteral("system root");
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QString cells[kColumns] = {QStringLiteral("%1:").arg(QChar(letter)), Text(*root), label, type, from};
    for (int column = 0; column < kColumns; ++column) table_->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  // A and B are rarely wanted: offer the first free letter from D on.
  int keep = letters_->findText(current);
  // Keeps the previous choice if that letter is still free, otherwise takes the first entry
  // sorting at or after "D:". With A:, B:, E: free and nothing chosen before, keep ends at E:;
  // with only A: and B: free it stays -1 and index 0 is chosen.
  for (int i = 0; keep < 0 && i < letters_->count(); ++i)
    if (letters_->itemText(i) >= QStringLiteral("D:")) keep = i;
  letters_->setCurrentIndex(keep >= 0 ? keep : 0);
  SelectionChanged();
}

// Disconnect is offered only for a selected row whose Letter-from cell says the drive map file,
// the only letters this dialog can free; the cell is checked for null before its text is read.
void DriveMapDialog::SelectionChanged() {
  const int row = table_->currentRow();
  const bool fromMap = row >= 0 && table_->item(row, kFrom) != nullptr &&
                       table_->item(row, kFrom)->text() == QStringLiteral("drive map file");
  disconnect_->setEnabled(fromMap && table_->selectionModel()->hasSelection());
}

// Shows the text in an Error box through the session's port and always returns false, so a
// refusing path can return it directly.
bool DriveMapDialog::Refuse(const std::string& text) {
  session_.Port().Ask(text, "Error", MessageButtons::Ok, MessageIcon::Error);
  return false;
}

// Checks run in order: the mapping's own refusal of the letter, then the folder text (not empty,
// no leading or trailing spaces, no line ends, absolute), then that it is an existing directory.
// For example "photos" fails as not absolute and " /mnt/a" for its leading space; only a folder
// passing all of these reaches mapping.Map.
bool DriveMapDialog::Map(char letter, const QString& folder) {
  letter = ToUpperAscii(letter);
  DriveMapping& mapping = session_.DriveMap();
  if (const auto refused = mapping.RefuseLetter(letter)) return Refuse(*refused);
  const std::string root = QFileInfo(folder).absoluteFilePath().toStdString();
  const QFileInfo info(folder);
  if (folder.isEmpty() || folder.trimmed() != folder || folder.contains(u'\n') || folder.contains(u'\r') ||
      !info.isAbsolute())
    return Refuse(Format("Invalid Folder for Drive %c: \"%s\"", letter, folder.toStdString().c_str()));
  if (!info.isDir()) return Refuse(Format("Folder Not Found: \"%s\"", folder.toStdString().c_str()));
  return Changed(mapping.Map(letter, root));
}

// The letter is upper-cased as in Map, so 'e' and 'E' free the same entry; the mapping itself
// decides whether it holds that letter.
bool DriveMapDialog::Disconnect(char letter) { return Changed(session_.DriveMap().Disconnect(ToUpperAscii(letter))); }

// A refusal message means the map file was not changed, and the table is left as it was; no
// message means the change went through, and the table and free letters are read again.
bool DriveMapDialog::Changed(const std::optional<std::string>& refused) {
  if (refused) return Refuse(*refused);
  Refresh();
  return true;
}

// The mode only chooses the title; the dialog's content is the same either way, and the result is
// that of exec().
int RunDriveMap(Vellory2Session& session, QWidget* parent, DriveMapMode mode, const DialogHooks& hooks) {
  DriveMapDialog dialog(session, parent,
                        mode == DriveMapMode::kDisconnect ? QStringLiteral("Disconnect Network Drive")
                                                          : QStringLiteral("Map Network Drive"),
                        hooks.instanceOffset);
  return dialog.exec();
}

}  // namespace v2
