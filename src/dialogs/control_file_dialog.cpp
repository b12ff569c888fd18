/*
 * PlacedDialog positions a dialog once, on its first show, through the session's display-size
 * logic, and remembers its geometry on close under its position entry and instance offset.
 * ControlFileDialog adds the File menu, the two title lines, a body layout that subclasses fill,
 * and the Reload, Cancel and Done buttons. Subclasses provide SaveTo, ReloadContent and
 * DropChanges. Saving and reloading first discard the session's pending message, then show any
 * error the step left and refresh the titles. Done offers to save changes; Cancel drops them.
 */
#include "dialogs/control_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/text.h"
#include "services/reporter.h"
#include "session/vellory2_session.h"

namespace v2 {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Right and bottom are left+width and top+height computed in 64 bits so that large coordinates
// cannot overflow int: QRect(10, 20, 300x200) gives (10, 20, 310, 220).
WindowRect RectOf(const QRect& r) {
  return MakeRect(r.left(), r.top(), std::int64_t{r.left()} + r.width(), std::int64_t{r.top()} + r.height());
}

// Proposes "Vellory2_User" and adds ".ini" to a name without a suffix; a cancelled dialog or an
// empty selection gives nullopt.
std::optional<QString> AskSaveAsFile(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QStringLiteral("Save As File"), folder, QStringLiteral("All Files (*.*)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  dialog.selectFile(QStringLiteral("Vellory2_User"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

// Without a valid control file both lines prompt the user, and Save and Reload keep their default
// state. Otherwise " *" follows the path only for a selection change, while Save and Reload enable
// on any change.
ControlFileTitles TitlesOf(const ControlFile& control) {
  ControlFileTitles titles;
  if (!control.Valid()) {
    titles.fileLine = QStringLiteral("Open or Create a Control File!");
    titles.headerLine = QStringLiteral("To Create: Select Directories then SaveAs File");
    return titles;
  }
  titles.fileLine =
      Text(Format("Control File: \"%s\"%s", control.Path().c_str(), control.Changes().selection ? " *" : ""));
  titles.headerLine = Text(control.Header());
  titles.saveEnabled = control.Changes().Any();
  titles.reloadEnabled = control.Changes().Any();
  return titles;
}

// ---- PlacedDialog ------------------------------------------------------------

PlacedDialog::PlacedDialog(Vellory2Session& session, QWidget* parent, int positionEntry, QSize minimum,
                           int instanceOffset)
    : QDialog(parent), session_(session), entry_(positionEntry), offset_(instanceOffset) {
  setMinimumSize(minimum);
  setSizeGripEnabled(true);
}

void PlacedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placed on the first show only, so a dialog that is hidden and shown again keeps where the user
  // moved it. Without a parent the owner is an empty rectangle, and the size is never below the
  // minimum.
  if (placed_) return;
  placed_ = true;
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  const WindowRect ownerRect = owner != nullptr ? RectOf(owner->frameGeometry()) : RectOf(QRect(0, 0, 0, 0));
  const QSize size = geometry().size().expandedTo(minimumSize());
  const WindowPlacement placed = session_.DisplaySize().PlaceWindow(
      ownerRect, MakeRect(0, 0, size.width(), size.height()), true, entry_, 40, 40, offset_);
  const WindowRect& r = placed.rect;
  setGeometry(QRect(r.left, r.top, static_cast<int>(r.Width()), static_cast<int>(r.Height())));
}

void PlacedDialog::done(int result) {
  // Geometry is remembered only while still visible, before the base class hides the dialog.
  if (isVisible()) session_.DisplaySize().RememberWindow(RectOf(geometry()), entry_, offset_);
  QDialog::done(result);
}

bool PlacedDialog::ShowPendingError() {
  // Returns whether a pending message was there; it is shown as an Error box with only an Ok
  // button.
  return session_.TakePendingMessage(
      [this](const std::string& text) { session_.Port().Ask(text, "Error", MessageButtons::Ok, MessageIcon::Error); });
}

// ---- ControlFileDialog ---------------------------------------------------------

ControlFileDialog::ControlFileDialog(Vellory2Session& session, QWidget* parent, const QString& title, int positionEntry,
                                     QSize minimum, DialogHooks hooks, bool withPrint)
    : PlacedDialog(session, parent, positionEntry, minimum, hooks.instanceOffset), hooks_(std::move(hooks)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  saveItem_ = file->addAction(QStringLiteral("&Save"), this, [this] { Save(); });
  saveItem_->setData(8207);
  file->addAction(QStringLiteral("Save&As"), this, [this] { SaveAs(); })->setData(8208);
  if (withPrint) {
    file->addSeparator();
    file->addAction(QStringLiteral("&Print"), this, [this] { Print(); })->setData(8209);
  }
  file->addSeparator();
  file->addAction(QStringLiteral("&Done"), this, [this] { Done(); })->setData(8203);
  layout->setMenuBar(bar);

  fileLine_ = new QLabel(this);
  fileLine_->setObjectName(QStringLiteral("controlFileLine"));
  headerLine_ = new QLabel(this);
  headerLine_->setObjectName(QStringLiteral("headerLine"));
  for (QLabel* line : {fileLine_, headerLine_}) {
    line->setAlignment(Qt::AlignCenter);
    line->setTextFormat(Qt::PlainText);
    line->setMinimumWidth(1);  // a long path must not widen the dialog
    layout->addWidget(line);
  }
  body_ = new QVBoxLayout;
  layout->addLayout(body_, 1);

  auto* buttons = new QHBoxLayout;
  reload_ = new QPushButton(QStringLiteral("Reload Control File"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* done = new QPushButton(QStringLiteral("Done"), this);
  reload_->setObjectName(QStringLiteral("reload"));
  cancel->setObjectName(QStringLiteral("cancel"));
  done->setObjectName(QStringLiteral("done"));
  done->setDefault(true);
  buttons->addWidget(reload_);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  layout->addLayout(buttons);
  connect(reload_, &QPushButton::clicked, this, [this] { Reload(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(done, &QPushButton::clicked, this, [this] { Done(); });
}

ControlFileEditing& ControlFileDialog::Editing() { return session_.ControlEditing(); }

const ControlFile& ControlFileDialog::Control() { return Editing().File(); }

char ControlFileDialog::SourceLetter() { return Editing().SourceLetter(); }

void ControlFileDialog::ShowTitles() {
  const ControlFileTitles titles = TitlesOf(Control());
  fileLine_->setText(titles.fileLine);
  fileLine_->setToolTip(titles.fileLine);
  headerLine_->setText(titles.headerLine);
  saveItem_->setEnabled(titles.saveEnabled);
  reload_->setEnabled(titles.reloadEnabled);
}

// The stale message is discarded first so that only an error from this save is shown; the result
// is SaveTo's.
bool ControlFileDialog::SaveChecked(const std::string& windowsPath) {
  session_.DiscardPendingMessage();
  const bool saved = SaveTo(windowsPath);
  ShowPendingError();
  ShowTitles();
  return saved;
}

bool ControlFileDialog::Save() {
  // Without a valid control file there is no path to save to, so Save becomes Save As.
  if (!Control().Valid()) return SaveAs();
  return SaveChecked(Control().Path());
}

// The folder shown is the host directory of the current file, or else the program directory. A
// test hook replaces the file dialog when set.
bool ControlFileDialog::SaveAs() {
  QString folder;
  if (Control().Valid()) {
    if (const auto host = Editing().ToHost(Control().Path())) folder = QFileInfo(Text(*host)).absolutePath();
  } else if (const auto host = Editing().ToHost(Control().ProgramDirectory())) {
    folder = Text(*host);
  }
  const auto chosen = hooks_.chooseSaveAs ? hooks_.chooseSaveAs(this) : AskSaveAsFile(this, folder);
  if (!chosen) return false;
  const auto windows = Editing().ToWindows(chosen->toStdString());
  const std::string& program = Control().ProgramDirectory();
  // The chosen path must convert to a Windows path on the program directory's drive, compared
  // case-insensitively: "d:\x.ini" with program directory "C:\Q" is refused. With an empty program
  // directory only a failed conversion is refused, and the message then names 'C'.
  if (!windows || (!program.empty() && ToUpperAscii((*windows)[0]) != ToUpperAscii(program[0]))) {
    session_.Port().Ask(Format("Control Files are kept on the program drive %c: - Not Saved: %s",
                               program.empty() ? 'C' : program[0], chosen->toStdString().c_str()),
                        "Error", MessageButtons::Ok, MessageIcon::Error);
    return false;
  }
  return SaveChecked(*windows);
}

void ControlFileDialog::Done() {
  // Cancel keeps the dialog open, Yes closes only when the save succeeds, and No accepts without
  // saving and without calling DropChanges.
  if (Control().Changes().Any()) {
    const std::string question =
        Control().Valid() ? Format("Save File: \"%s\"?", Control().Path().c_str()) : std::string("SaveAs to new File?");
    const MessageResult answer =
        session_.Port().Ask(question, "Save Changes?", MessageButtons::YesNoCancel, MessageIcon::Question);
    if (answer == MessageResult::Cancel) return;
    if (answer == MessageResult::Yes && !Save()) return;
  }
  accept();
}

void ControlFileDialog::Reload() {
  session_.DiscardPendingMessage();
  ReloadContent();
  ShowPendingError();
  ShowTitles();
}

// Does nothing with no changes or no valid file. Otherwise it reloads the lines, rebuilds the
// marks only when more than zero lines were loaded, clears the change flags in any case and shows
// any error the loading left.
void ControlFileDialog::DropChanges() {
  ControlFileEditing& editing = Editing();
  if (!editing.File().Changes().Any() || !editing.File().Valid()) return;
  if (editing.LoadLines() > 0) editing.MarkTree();
  editing.Changes().Clear();
  ShowPendingError();
}

void ControlFileDialog::reject() {
  // Changes are dropped before closing so that the editing state matches the file again.
  DropChanges();
  QDialog::reject();
}

}  // namespace v2
