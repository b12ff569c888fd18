/*
 * Builds the main backup-plan form as a layout table, lays it out into the form widget and keeps
 * its controls in step with the session's choices. Layout hands the table to QtLayout and then
 * calls Wire, which connects each new control once so that clicks and selector activations reach
 * the command callback by id. The first time controls appear, ShowPlan fills them. An event filter
 * on the form lays the form out again on every resize, and a filter on the two drive selectors
 * turns wheel turns into letter steps and refreshes the drive lists before they drop down.
 * SelectorChanged and WheelDrive write choices back to the session and then redraw through
 * ShowPlan. sourceShown_ and backupShown_ record what each drive box holds, so that a chosen index
 * maps back to a letter.
 */
#include "shell/main_display.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>

#include "backup/run_list.h"
#include "platform/text.h"
#include "session/vellory2_session.h"

namespace v2 {

namespace {

using namespace cmd;

constexpr const char* kActionNames[kActionCount] = {"Make", "Clean", "Total", "Copy", "Delete"};
// In Qt, one wheel notch reports an angleDelta of 120 (eighths of a degree).
constexpr int kWheelNotch = 120;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The entry of a drive list that names a letter ("E: ..."), the last one
// when several do; -1 when none.
int EntryOfLetter(const std::vector<std::string>& entries, char letter) {
  // Only the given letter is upper-cased; entries are compared as they are. Example: 'e' with {"C:
  // ...", "E: ..."} gives 1.
  const char up = ToUpperAscii(letter);
  int found = -1;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].size() >= 2 && entries[i][0] == up && entries[i][1] == ':') found = static_cast<int>(i);
  return found;
}

BackupChoices::Drive DriveOf(int selector) {
  // Any selector other than the source one means the backup drive.
  return selector == kSourceSelector ? BackupChoices::Drive::kSource : BackupChoices::Drive::kBackup;
}

}  // namespace

ControlFileView ViewOfControlFile(const ControlFile& control) {
  ControlFileView view;
  // An invalid file shows guidance texts and leaves Save and Reload disabled, since the view's
  // flags default to false.
  if (!control.Valid()) {
    view.fileLine = "Open or Create a Control File!";
    view.headerLine = "To Create: Select Directories then SaveAs File";
    return view;
  }
  const UnsavedChanges& changes = control.Changes();
  // The " *" marker follows only unsaved selection changes, while Save and Reload follow any
  // change.
  view.fileLine = Format("Control File: \"%s\"%s", control.Path().c_str(), changes.selection ? " *" : "");
  view.headerLine = control.Header();
  view.saveEnabled = changes.Any();
  view.reloadEnabled = changes.Any();
  return view;
}

void ShowControlFile(QWidget& window, const ControlFile& control) {
  const ControlFileView view = ViewOfControlFile(control);
  // Controls are found through their "controlId" property, which works for any window whose
  // children carry it. toInt gives 0 for a child without the property.
  for (QWidget* child : window.findChildren<QWidget*>()) {
    switch (child->property("controlId").toInt()) {
      case kControlFileLine:
        if (auto* label = qobject_cast<QLabel*>(child)) label->setText(Text(view.fileLine));
        break;
      case kHeaderLine:
        if (auto* label = qobject_cast<QLabel*>(child)) label->setText(Text(view.headerLine));
        break;
      case kSaveControl: child->setEnabled(view.saveEnabled); break;
      case kReloadControl: child->setEnabled(view.reloadEnabled); break;
      default: break;
    }
  }
}

std::vector<LayoutRecord> MainDisplay::Records() {
  using namespace layout;
  // With a width of fromRight(20), centring at half the width gives x = left + W/2 - (W - 20)/2 =
  // left + 10: a 10-pixel margin on each side.
  const std::uint32_t centreX = Code(kCentre, kFractionUnits / 2, 0);
  const std::uint32_t after10 = Code(kAfterPrevious, 0, 10);
  const std::uint32_t sameTop = Code(kPreviousStart, 0, 0);
  // As a width: area width 600 and fromRight(380) give 220. As an x, mode 1 also adds the area's
  // left, giving a point `less` pixels in from the right edge.
  const auto fromRight = [](int less) { return Code(kBase, kFractionUnits, -less); };
  // The fraction is in 1/16000 of the area's extent. On a y code with an area height of 480, 2520
  // gives round(75.6) = 76.
  const auto ofHeight = [](int fraction) { return Code(kBase, fraction, 0); };
  const auto record = [](const char* kind, std::string text, int id, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                         std::uint32_t h, std::uint32_t style = 0) {
    LayoutRecord r;
    r.className = kind;
    r.text = std::move(text);
    r.id = id;
    r.codes = {x, y, w, h};
    r.style = style;
    return r;
  };
  const std::uint32_t px22 = Pixels(22);
  const std::uint32_t px88 = Pixels(88);
  // Order matters: after10 and sameTop place a record against the one just before it, so inserting
  // or moving a row shifts its neighbours. Control also pairs records and controls by index.
  std::vector<LayoutRecord> rows{
      record("Static", "Control File: \"C:\\Vellory2\\Larchmere.ini\"  Mon 4/7/2030 12:00:00 PM", kControlFileLine,
             centreX, Pixels(5), fromRight(20), px22, QtLayout::kCentred),
      record("Static", "Header Line 1", kHeaderLine, centreX, Code(kAfterPrevious, 0, -5), fromRight(20), px22,
             QtLayout::kCentred),
      record("ComboBox", "", kSourceSelector, Pixels(10), ofHeight(2520), Pixels(170), Pixels(616)),
      record("Button", "Source C -> Backup X", kSwap, after10, sameTop, fromRight(380), px22),
      record("ComboBox", "", kBackupSelector, fromRight(179), sameTop, Pixels(170), Pixels(616)),
      record("ComboBox", "", kVerifySelector, Pixels(10), ofHeight(4219), Pixels(152), px88),
      record("Static", "Verify Directories", kVerifyLine, after10, sameTop, fromRight(442), px22),
      record("Button", "Duplicate", kDuplicate, fromRight(260), sameTop, Pixels(75), px22),
      record("Button", "Synchronize", kSynchronize, after10, sameTop, Pixels(75), px22),
      record("Button", "Copy&&Delete", kCopyDelete, after10, sameTop, Pixels(80), px22),
  };
  static const char* const kResultTexts[kActionCount] = {
      "Make New or Add Source Directories to Backup", "Clean Intermediate Files on Source",
      "Total Size of All Copy Files on Source", "Copy New/Modified Source Files to Backup",
      "Delete Non-Matching Backup Files vs Source"};
  // The tops of the action rows, as fractions of the area height in 1/16000.
  static const int kRowTops[kActionCount] = {5916, 7614, 9312, 11009, 12707};
  for (int a = 0; a < kActionCount; ++a) {
    // The selector and result ids are consecutive in Action order. SelectorChanged relies on this
    // when it converts an id back to an Action.
    rows.push_back(record("ComboBox", "", kMakeSelector + a, Pixels(10), ofHeight(kRowTops[a]), Pixels(152), px88));
    rows.push_back(record("Static", kResultTexts[a], kMakeResult + a, after10, sameTop, fromRight(182), px22));
  }
  rows.push_back(record("Button", "Execute: Verify, Clean, Total, Copy, Delete", kExecute, Pixels(10), ofHeight(14404),
                        fromRight(275), px22));
  // Done shares the Execute row through sameTop.
  rows.push_back(record("Button", "Done", 1, fromRight(85), sameTop, Pixels(75), px22));
  return rows;
}

MainDisplay::MainDisplay(QWidget& form, Vellory2Session& session, const QFont& font,
                         std::function<void(int id)> command)
    : QObject(&form), form_(form), session_(session), command_(std::move(command)) {
  // The records are built once; table_.controls stays empty until the first Layout.
  table_.records = Records();
  table_.defaultFont = font;
  // The filter lets every resize of the form trigger Layout.
  form_.installEventFilter(this);
}

QWidget* MainDisplay::Control(int id) const {
  // controls[i] belongs to records[i]. Before the first layout there are no controls, so every
  // lookup gives nullptr. data() is null for a control that has been deleted.
  for (std::size_t i = 0; i < table_.records.size() && i < table_.controls.size(); ++i)
    if (table_.records[i].id == id) return table_.controls[i].data();
  return nullptr;
}

QComboBox* MainDisplay::Selector(int id) const { return qobject_cast<QComboBox*>(Control(id)); }

int MainDisplay::Layout() {
  // The controls are empty only until LayoutTable creates them the first time.
  const bool first = table_.controls.empty();
  const int result = QtLayout::LayoutTable(table_, form_);
  // Runs after every layout because controls may be new; the "wired" property keeps an existing
  // control from being connected twice.
  Wire();
  // The plan is filled only when the controls first appear; later layouts keep the contents.
  if (first && !table_.controls.empty()) ShowPlan();
  return result;
}

void MainDisplay::Wire() {
  for (const QPointer<QWidget>& control : table_.controls) {
    if (control == nullptr || control->property("wired").toBool()) continue;
    control->setProperty("wired", true);
    const int id = control->property("controlId").toInt();
    if (auto* button = qobject_cast<QPushButton*>(control.data())) {
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, id] { command_(id); });
    } else if (auto* box = qobject_cast<QComboBox*>(control.data())) {
      // The choices ("Clean: Yes, No Confirm") fit the selector's width in a narrower cut of the font.
      QFont narrow = box->font();
      narrow.setStretch(QFont::Condensed);
      box->setFont(narrow);
      // activated fires only on the user's choice, not on setCurrentIndex, so ShowPlan's own
      // selections send no command.
      connect(box, &QComboBox::activated, this, [this, id] { command_(id); });
      // Only the drive selectors get the wheel and drop-down handling in eventFilter.
      if (id == kSourceSelector || id == kBackupSelector) box->installEventFilter(this);
    }
  }
}

bool MainDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form_) {
    // Form events are never consumed; a resize also lays the form out again.
    if (event->type() == QEvent::Resize) Layout();
    return false;
  }
  const int id = watched->property("controlId").toInt();
  if (event->type() == QEvent::Wheel) {
    // The wheel walks the letter through the drive list instead of the box's own items.
    wheelRest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    const int notches = wheelRest_ / kWheelNotch;
    wheelRest_ -= notches * kWheelNotch;
    if (notches != 0) WheelDrive(id, notches);
    // The event is consumed, so the combobox does not also step through its own items.
    return true;
  }
  // The list is brought up to date before it drops down (a click, F4 or Alt+Down).
  if (event->type() == QEvent::MouseButtonPress) FillDriveSelectors();
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F4 || ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down))
      FillDriveSelectors();
  }
  return false;
}

void MainDisplay::SetText(int id, const std::string& text) {
  QWidget* control = Control(id);
  if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(Text(text));
  else if (auto* button = qobject_cast<QPushButton*>(control))
    button->setText(Text(text));
}

std::vector<std::string> MainDisplay::DriveEntries(int id) const {
  // entry.use is a bit mask; any id other than the source selector shows the drives usable as
  // backup.
  const int use = id == kSourceSelector ? kUseSource : kUseBackup;
  std::vector<std::string> shown;
  for (const DriveEntry& entry : session_.Choices().Drives())
    if (entry.use & use) shown.push_back(entry.text);
  return shown;
}

void MainDisplay::FillDriveSelectors() {
  // The session's drive list is refreshed first, so DriveEntries reads the current drives.
  session_.Choices().ListDrives();
  const BackupSettings& settings = session_.Choices().Settings();
  for (const int id : {kSourceSelector, kBackupSelector}) {
    QComboBox* box = Selector(id);
    if (box == nullptr) continue;
    std::vector<std::string>& shown = id == kSourceSelector ? sourceShown_ : backupShown_;
    const std::vector<std::string> entries = DriveEntries(id);
    // The box is cleared and refilled only when the entries differ from what it holds, or when its
    // count disagrees.
    if (entries != shown || box->count() != static_cast<int>(entries.size())) {
      box->clear();
      for (const std::string& entry : entries) box->addItem(Text(entry));
      shown = entries;
    }
    // A letter that is not listed selects index -1, so the box shows no item.
    box->setCurrentIndex(EntryOfLetter(shown, id == kSourceSelector ? settings.source : settings.backup));
  }
}

void MainDisplay::ShowPlan() {
  if (table_.controls.empty()) return;  // not laid out yet
  const BackupChoices& choices = session_.Choices();
  const BackupSettings& settings = choices.Settings();
  const ControlFile& control = choices.Control();

  // The Verify selector gets its single item only once.
  if (QComboBox* verify = Selector(kVerifySelector); verify != nullptr && verify->count() == 0) {
    verify->addItem("Verify: Always");
    verify->setCurrentIndex(0);
  }
  for (int a = 0; a < kActionCount; ++a) {
    QComboBox* box = Selector(kMakeSelector + a);
    if (box == nullptr) continue;
    // Filled once: a Delete selector filled without ANCD keeps its two items.
    if (box->count() < 2) {
      box->clear();
      box->addItem(Text(Format("%s: No", kActionNames[a])));
      box->addItem(Text(Format("%s: Yes, Confirm", kActionNames[a])));
      if (a != kDelete || settings.allowNoConfirmDelete)
        box->addItem(Text(Format("%s: Yes, No Confirm", kActionNames[a])));
    }
    // A negative result disables the action's selector and shows its "No" item.
    if (control.LinesPresent(static_cast<Action>(a)) < 0) {
      box->setCurrentIndex(0);
      box->setEnabled(false);
    } else {
      const int state = settings.State(static_cast<Action>(a));
      // A state the box does not offer shows no item rather than a wrong one.
      box->setCurrentIndex(state < box->count() ? state : -1);
      box->setEnabled(true);
    }
  }
  FillDriveSelectors();
  ShowControlFile(form_, control);
  SetText(kSwap, Format("Source %c -> Backup %c", settings.source, settings.backup));
  SetText(kVerifyLine, "Veriify Directories");
  const std::vector<std::string> results = ResultLines(session_.Totals());
  // Both counts bound the loop, so a short result list leaves the remaining lines as they are.
  for (int a = 0; a < kActionCount && a < static_cast<int>(results.size()); ++a)
    SetText(kMakeResult + a, results[static_cast<std::size_t>(a)]);
  SetText(kExecute, "Execute: " + session_.PlannedActions());
  // Execute is enabled only while the control file is valid.
  if (QWidget* execute = Control(kExecute)) execute->setEnabled(control.Valid());
}

void MainDisplay::SelectorChanged(int id) {
  QComboBox* box = Selector(id);
  // A box showing no item (index -1) changes nothing.
  if (box == nullptr || box->currentIndex() < 0) return;
  BackupChoices& choices = session_.Choices();
  const int index = box->currentIndex();
  if (id >= kMakeSelector && id <= kDeleteSelector) {
    choices.SetActionState(static_cast<Action>(id - kMakeSelector), index);
  } else if (id == kSourceSelector || id == kBackupSelector) {
    const std::vector<std::string>& shown = id == kSourceSelector ? sourceShown_ : backupShown_;
    // An index past the remembered entries, or an empty entry, is ignored; otherwise the letter is
    // the entry's first character.
    if (static_cast<std::size_t>(index) >= shown.size() || shown[static_cast<std::size_t>(index)].empty()) return;
    choices.SetLetter(DriveOf(id), shown[static_cast<std::size_t>(index)][0]);
  }
  ShowPlan();
}

bool MainDisplay::WheelDrive(int id, int notches) {
  const std::vector<std::string> entries = DriveEntries(id);
  BackupChoices& choices = session_.Choices();
  // If the current letter is not in the list, the result is -1 and nothing moves.
  const int at = EntryOfLetter(entries, choices.Letter(DriveOf(id)));
  if (at < 0 || notches == 0) return false;
  // Example: 4 entries, at 3 with +2 notches, clamps to 3, so nothing moves and false is returned.
  // At 1 with -3 notches the result is 0.
  const int to = std::clamp(at + notches, 0, static_cast<int>(entries.size()) - 1);
  if (to == at) return false;
  choices.SetLetter(DriveOf(id), entries[static_cast<std::size_t>(to)][0]);
  ShowPlan();
  return true;
}

}  // namespace v2
