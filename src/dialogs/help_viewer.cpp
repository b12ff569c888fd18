/*
 * Runs a single non-modal help window over a fixed text. HelpViewer creates it on the first Show,
 * places it beside its owner through the window position table, and remembers its frame as it
 * moves, resizes or hides. A search box finds text case-insensitively through the lines, wrapping
 * around, and keeps its entries in a search history that Up and Down walk and a separate dialog
 * can prune. The File menu saves the text to a host file or prints it. The window deletes itself
 * on close, so Show creates a new one next time.
 */
#include "dialogs/help_viewer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

#include "dialogs/text_printer.h"
#include "platform/text_file.h"
#include "services/refused_file.h"
#include "services/reporter.h"
#include "settings/help_search_history.h"
#include "settings/window_positions.h"

namespace v2 {

namespace {

// Size the window gets at creation, before Place may replace it with a remembered frame.
constexpr int kDefaultWidth = 700;
constexpr int kDefaultHeight = 520;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The right and bottom edges are summed in 64 bits so a far-off left plus a wide width cannot
// overflow int.
WindowRect FrameRect(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  return MakeRect(frame.left(), frame.top(), std::int64_t{frame.left()} + frame.width(),
                  std::int64_t{frame.top()} + frame.height());
}

// Moves and sizes a window so that its frame covers `rect`.
void SetFrameRect(QWidget& window, const WindowRect& rect) {
  // move() places the frame but resize() sizes the client area, so the frame margins are
  // subtracted: a 720x560 frame around a 700x520 client gives margins of 20x40, and a wanted
  // 800x600 frame becomes resize(780, 560).
  const QSize frame = window.frameGeometry().size() - window.size();
  window.move(rect.left, rect.top);
  window.resize(static_cast<int>(rect.Width()) - frame.width(), static_cast<int>(rect.Height()) - frame.height());
}

QPushButton* Button(const QString& text, const char* name, const QFont& font) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setFont(font);
  // Enter belongs to the search box: no button takes it as the default.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The window itself; its controls belong to HelpViewer's logic.
class HelpWindow : public QDialog {
 public:
  HelpWindow(HelpViewer& help, QWidget* owner) : QDialog(owner), help_(help) {}

  QPlainTextEdit* text = nullptr;
  QComboBox* search = nullptr;

 protected:
  // Each move or resize hands the frame to RememberPlace, which ignores calls before the window is
  // placed or while it is hidden, minimised, maximised or full screen.
  void moveEvent(QMoveEvent* event) override {
    QDialog::moveEvent(event);
    help_.RememberPlace();
  }
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    help_.RememberPlace();
  }
  void hideEvent(QHideEvent* event) override {
    // Hidden already by now: the place is taken all the same.
    help_.RememberPlace(true);
    QDialog::hideEvent(event);
  }
  // Installed on the search combo and its line edit, so keys reach here before the combo: Enter
  // searches forward, Up and Down step through the history instead of the combo's list, and other
  // keys pass on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: help_.Find({}, HelpViewer::kForward); return true;
      case Qt::Key_Up: help_.StepHistory(-1); return true;
      case Qt::Key_Down: help_.StepHistory(+1); return true;
      default: return QDialog::eventFilter(watched, event);
    }
  }

 private:
  HelpViewer& help_;
};

// reporter_ is held by reference and must outlive the viewer; setup_ holds the text, fonts, owner
// and the optional history, positions, beep and offset callbacks.
HelpViewer::HelpViewer(Reporter& reporter, Setup setup, QObject* parent)
    : QObject(parent), reporter_(reporter), setup_(std::move(setup)) {}

HelpViewer::~HelpViewer() { delete window_.data(); }

QDialog* HelpViewer::Window() const { return window_.data(); }
QPlainTextEdit* HelpViewer::TextView() const { return window_ ? window_->text : nullptr; }
QComboBox* HelpViewer::SearchBox() const { return window_ ? window_->search : nullptr; }

// False only when the window itself cannot be allocated. The window is modeless and deletes itself
// on close, so a later Show runs Create again, and foundBefore_ and placed_ are reset here.
bool HelpViewer::Create() {
  HelpWindow* window = nullptr;
  try {
    window = new HelpWindow(*this, setup_.owner);
  } catch (const std::bad_alloc&) {
    return false;
  }
  window->setObjectName("Vellory2_Help");
  window->setWindowTitle("Help - Vellory2");
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setModal(false);
  window->setSizeGripEnabled(true);
  window->setMinimumSize(kMinimumWidth, kMinimumHeight);

  auto* text = new QPlainTextEdit;
  text->setObjectName("helpText");
  text->setReadOnly(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setFont(setup_.textFont);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text->setPlainText(setup_.text);
  window->text = text;

  auto* search = new QComboBox;
  search->setObjectName("searchBox");
  search->setFont(setup_.buttonFont);
  search->setEditable(true);
  search->setInsertPolicy(QComboBox::NoInsert);
  search->setCompleter(nullptr);
  search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  search->installEventFilter(window);
  search->lineEdit()->installEventFilter(window);
  // Any change of the search text, typed or stepped, makes the next search start at the cursor
  // without skipping the match under it.
  connect(search, &QComboBox::editTextChanged, this, [this] { Find(QString(), kAfresh); });
  window->search = search;

  QPushButton* previous = Button("Find <", "findPrevious", setup_.buttonFont);
  QPushButton* next = Button("Find >", "findNext", setup_.buttonFont);
  QPushButton* done = Button("Done", "done", setup_.buttonFont);
  connect(previous, &QPushButton::clicked, this, [this] { Find({}, kBackward); });
  connect(next, &QPushButton::clicked, this, [this] { Find({}, kForward); });
  connect(done, &QPushButton::clicked, window, &QWidget::close);

  auto* menus = new QMenuBar;
  QMenu* file = menus->addMenu("&File");
  connect(file->addAction("Save&As"), &QAction::triggered, this, &HelpViewer::SaveAs);
  connect(file->addAction("&Print"), &QAction::triggered, this, &HelpViewer::Print);
  file->addSeparator();
  connect(file->addAction("&Done"), &QAction::triggered, window, &QWidget::close);
  QMenu* searchMenu = menus->addMenu("&Search");
  connect(searchMenu->addAction("Find &<"), &QAction::triggered, this, [this] { Find({}, kBackward); });
  connect(searchMenu->addAction("Find &>"), &QAction::triggered, this, [this] { Find({}, kForward); });
  searchMenu->addSeparator();
  connect(searchMenu->addAction("View Search History"), &QAction::triggered, this, &HelpViewer::ViewSearchHistory);

  auto* row = new QHBoxLayout;
  row->addWidget(previous);
  row->addWidget(search, 1);
  row->addWidget(next);
  row->addSpacing(12);
  row->addWidget(done);
  auto* layout = new QVBoxLayout(window);
  layout->setMenuBar(menus);
  layout->addWidget(text, 1);
  layout->addLayout(row);

  window_ = window;
  foundBefore_ = false;
  placed_ = false;
  // The box opens showing the newest history entry, if there is one.
  if (setup_.history != nullptr && !setup_.history->Empty()) RefillSearchBox(Q(setup_.history->Newest()));
  window->resize(kDefaultWidth, kDefaultHeight);
  return true;
}

// Asks the position table for the help window's place (remembered, else right of the owner with
// tops level), then fits it to the screen. Example: with a free area spanning x 0..1920, a
// 700-wide rect at left 1700 keeps its width and moves to left 1220; a 1200-high rect on a
// 1080-high area shrinks to 1080.
void HelpViewer::Place() {
  if (!window_ || setup_.positions == nullptr) return;
  const WindowRect owner = setup_.owner != nullptr ? FrameRect(*setup_.owner) : WindowRect{};
  const int offset = setup_.instanceOffset ? setup_.instanceOffset() : 0;
  const WindowPlacement placed =
      setup_.positions->PlaceWindow(owner, FrameRect(*window_), true, WindowPositions::kHelpViewer,
                                    WindowPositions::kRightOfOwner, WindowPositions::kTopAtTop, offset);
  // Beside its owner may lie past the screen's edge: it is pulled back,
  // and made smaller only when the screen is smaller than the window.
  WindowRect rect = placed.rect;
  if (const QScreen* screen = window_->screen()) {
    const QRect free = screen->availableGeometry();
    const std::int64_t width = std::min<std::int64_t>(rect.Width(), free.width());
    const std::int64_t height = std::min<std::int64_t>(rect.Height(), free.height());
    const std::int64_t left =
        std::clamp<std::int64_t>(rect.left, free.left(), std::int64_t{free.left()} + free.width() - width);
    const std::int64_t top =
        std::clamp<std::int64_t>(rect.top, free.top(), std::int64_t{free.top()} + free.height() - height);
    rect = MakeRect(left, top, left + width, top + height);
  }
  SetFrameRect(*window_, rect);
}

void HelpViewer::RememberPlace(bool closing) {
  // Nothing is stored before Place has run, since the default size from Create would overwrite the
  // remembered frame; a hidden window is skipped except for the call from hideEvent.
  if (!window_ || setup_.positions == nullptr || !placed_ || (!closing && !window_->isVisible())) return;
  // A minimised, maximised or full-screen frame is not stored, so the last normal one stays
  // remembered.
  if (window_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const int offset = setup_.instanceOffset ? setup_.instanceOffset() : 0;
  setup_.positions->RememberWindow(FrameRect(*window_), WindowPositions::kHelpViewer, offset);
}

// Creates the window when none exists, reporting failure; otherwise shows, restores and raises the
// existing one. With a topic, the first line containing it with matching case is brought to the
// top of the view and Find selects it; a topic found nowhere leaves the view as it was and still
// returns true.
bool HelpViewer::Show(const QString& topic) {
  const bool opening = !window_;
  if (opening && !Create()) {
    reporter_.Report(Reporter::kSystem, "Help Dialog Failed");
    return false;
  }
  HelpWindow& window = *window_;
  if (window.isMinimized()) window.showNormal();
  window.show();
  // Placed once shown, when the frame around it is known; only then is
  // its place worth remembering.
  if (opening) {
    Place();
    placed_ = true;
  }
  window.raise();
  window.activateWindow();
  if (topic.isEmpty()) return true;

  QPlainTextEdit& text = *window.text;
  for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
    if (!block.text().contains(topic, Qt::CaseSensitive)) continue;
    // From the end back to the line, the view stops with the line on top.
    text.moveCursor(QTextCursor::End);
    text.ensureCursorVisible();
    QTextCursor cursor(block);
    text.setTextCursor(cursor);
    text.ensureCursorVisible();
    return Find(topic, kForward);
  }
  return true;
}

// kAfresh only clears foundBefore_. An empty `given` means the search box text, which is added to
// the history and put back in the box; with no text at all the viewer beeps.
bool HelpViewer::Find(const QString& given, Direction direction) {
  if (direction == kAfresh) {
    foundBefore_ = false;
    return false;
  }
  if (!window_) return false;
  QString wanted = given;
  if (wanted.isEmpty()) {
    wanted = window_->search->currentText();
    if (!wanted.isEmpty() && setup_.history != nullptr) {
      setup_.history->Add(wanted.toStdString());
      RefillSearchBox(Q(setup_.history->Newest()));
    }
  }
  if (wanted.isEmpty()) {
    if (setup_.beep) setup_.beep();
    return false;
  }

  QPlainTextEdit& text = *window_->text;
  const QTextDocument& document = *text.document();
  const int lines = document.blockCount();
  const int start = text.textCursor().selectionStart();
  const QTextBlock startBlock = document.findBlock(start);
  const int line = startBlock.blockNumber();
  const int column = start - startBlock.position();
  const bool forward = direction == kForward;

  for (int i = 0; i <= lines; ++i) {
    const int at = forward ? (line + i) % lines : ((line - i) % lines + lines) % lines;
    const QTextBlock block = document.findBlockByNumber(at);
    const QString content = block.text();
    int hit = -1;
    // On the start line a forward search begins at the cursor column, one further on when the
    // selection is a previous match, so Find > steps past it instead of finding it again.
    if (i == 0 && forward) {
      hit = content.indexOf(wanted, foundBefore_ ? column + 1 : column, Qt::CaseInsensitive);
    } else if (i == 0) {
      // lastIndexOf counts a negative start from the end: none lies before 0.
      const int from = foundBefore_ ? column - 1 : column;
      if (from >= 0) hit = content.lastIndexOf(wanted, from, Qt::CaseInsensitive);
    } else {
      hit = forward ? content.indexOf(wanted, 0, Qt::CaseInsensitive)
                    : content.lastIndexOf(wanted, -1, Qt::CaseInsensitive);
    }
    if (hit < 0) continue;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + hit);
    cursor.setPosition(block.position() + hit + static_cast<int>(wanted.size()), QTextCursor::KeepAnchor);
    text.setTextCursor(cursor);
    text.ensureCursorVisible();
    // Marks the selection as a match, for the skip above; the next edit of the search text clears
    // it.
    foundBefore_ = true;
    return true;
  }
  if (setup_.beep) setup_.beep();
  return false;
}

void HelpViewer::RefillSearchBox(const QString& shown) {
  if (!window_ || setup_.history == nullptr) return;
  QComboBox& search = *window_->search;
  // Refilling is no new search text: the found-before flag stays.
  const QSignalBlocker quiet(search);
  search.clear();
  // The combo lists the history in the order Entries gives, then shows `shown` as its edit text,
  // which need not be one of the entries.
  for (const std::string& entry : setup_.history->Entries()) search.addItem(Q(entry));
  search.setEditText(shown);
}

// A null step leaves the box's text as it is; otherwise the entry is shown with the cursor at its
// end and nothing selected.
void HelpViewer::StepHistory(int direction) {
  if (!window_ || setup_.history == nullptr) return;
  const std::string* entry = setup_.history->Step(direction);
  if (entry == nullptr) return;
  window_->search->setEditText(Q(*entry));
  window_->search->lineEdit()->end(false);
}

// A modal list of the history: Copy to Search needs exactly one selected entry, Delete Selected at
// least one. Deleting passes the selected rows, at most kCapacity of them, to the history and
// rebuilds the list from it.
void HelpViewer::ViewSearchHistory() {
  if (!window_ || setup_.history == nullptr) return;
  HelpSearchHistory& history = *setup_.history;
  QDialog dialog(window_);
  dialog.setObjectName("searchHistory");
  dialog.setWindowTitle("Search History");
  dialog.setMinimumSize(kHistoryMinimumWidth, kHistoryMinimumHeight);
  auto* list = new QListWidget;
  list->setObjectName("historyList");
  list->setFont(setup_.buttonFont);
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  QPushButton* copy = Button("Copy to Search", "copyToSearch", setup_.buttonFont);
  QPushButton* remove = Button("Delete Selected", "deleteSelected", setup_.buttonFont);
  QPushButton* done = Button("Done", "done", setup_.buttonFont);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  buttons->addWidget(done);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list, 1);
  layout->addLayout(buttons);

  const auto fill = [&] {
    list->clear();
    for (const std::string& entry : history.Entries()) list->addItem(Q(entry));
  };
  const auto enable = [&] {
    const auto selected = list->selectedItems().size();
    copy->setEnabled(selected == 1);
    remove->setEnabled(selected >= 1);
  };
  // The text copied to the search box is the one it shows once the window
  // closes; without one it shows the newest.
  QString chosen;
  connect(list, &QListWidget::itemSelectionChanged, &dialog, enable);
  connect(copy, &QPushButton::clicked, &dialog, [&] {
    if (list->selectedItems().size() != 1) return;
    chosen = list->selectedItems().first()->text();
    window_->search->setEditText(chosen);
  });
  connect(remove, &QPushButton::clicked, &dialog, [&] {
    std::vector<std::size_t> rows;
    for (int row = 0; row < list->count() && rows.size() < HelpSearchHistory::kCapacity; ++row)
      if (list->item(row)->isSelected()) rows.push_back(static_cast<std::size_t>(row));
    history.Remove(rows);
    fill();
    enable();
  });
  connect(done, &QPushButton::clicked, &dialog, &QDialog::accept);
  fill();
  enable();

  // The dialog is first sized to its content so the position table places its real frame, centred
  // on the help window unless a place is remembered; the frame is remembered after exec returns.
  const int offset = setup_.instanceOffset ? setup_.instanceOffset() : 0;
  if (setup_.positions != nullptr) {
    dialog.adjustSize();
    const WindowPlacement placed =
        setup_.positions->PlaceWindow(FrameRect(*window_), FrameRect(dialog), true, WindowPositions::kHelpSearchHistory,
                                      WindowPositions::kCentred, WindowPositions::kCentred, offset);
    SetFrameRect(dialog, placed.rect);
  }
  dialog.exec();
  if (setup_.positions != nullptr)
    setup_.positions->RememberWindow(FrameRect(dialog), WindowPositions::kHelpSearchHistory, offset);

  // window_ is checked again after the nested dialog's loop before the search box is touched.
  if (!window_) return;
  // The copied entry is current, so Up and Down walk on from it.
  history.MakeCurrent(chosen.toStdString());
  // The box shows the copied entry, else the newest remaining one, else nothing when every entry
  // was deleted.
  RefillSearchBox(!chosen.isEmpty() ? chosen : history.Empty() ? QString() : Q(history.Newest()));
}

// savePath_ makes the next Save As start where the last one went, and it is emptied after a failed
// write.
void HelpViewer::SaveAs() {
  QString filter;
  QString path = QFileDialog::getSaveFileName(window_, "Save As Help File", savePath_,
                                              "Text Files (*.txt);;All Files (*)", &filter);
  if (path.isEmpty()) return;
  // A name typed without an extension under "Text Files" gets the one the filter names.
  if (filter.startsWith("Text Files") && QFileInfo(path).suffix().isEmpty()) path += ".txt";
  savePath_ = path;
  if (!SaveTo(path)) savePath_.clear();
}

// Writes the help text itself, not the window's contents; a nonzero error from WriteTextFile goes
// first to ReportRefusedFile, and when that does not report it a general failure message names the
// path.
bool HelpViewer::SaveTo(const QString& hostPath) {
  const std::string path = hostPath.toStdString();
  if (const int error = WriteTextFile(path, setup_.text.toStdString()); error != 0) {
    if (!ReportRefusedFile(reporter_, 0, error, path)) reporter_.Report(0, "Failed to Write File: %s", path.c_str());
    return false;
  }
  return true;
}

// Print hands the text to PrintText with the help window as parent; PrintTo paints it onto a
// printer the caller set up, under the same document title.
void HelpViewer::Print() { PrintText(window_, "Print Help File", setup_.text); }

void HelpViewer::PrintTo(QPrinter& printer) { PaintText(printer, "Print Help File", setup_.text); }

}  // namespace v2
