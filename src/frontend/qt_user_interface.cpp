/*
 * Implements the engine's user-interface calls on Qt: message boxes, status text handed to an
 * attached StatusTextSink, two progress-bar slots reported by signal, event pumping and cancel
 * polling. The constructor installs the object as an application-wide event filter that only
 * records Escape presses and left presses over the cancel button; PollCancel turns those records
 * into a cancel state that it never clears. Attach gives the window and sink the later calls use,
 * and an answerer, when set, replaces every box.
 */
#include "frontend/qt_user_interface.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

namespace v2 {

namespace {

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  // Reached only for a value outside the listed enumerators.
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

MessageResult ResultOf(int button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return MessageResult::Ok;
    case QMessageBox::Abort: return MessageResult::Abort;
    case QMessageBox::Retry: return MessageResult::Retry;
    case QMessageBox::Ignore: return MessageResult::Ignore;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Cancel: return MessageResult::Cancel;
    default: break;
  }
  // Closed without a button (Escape or the close box): the box's way out.
  switch (buttons) {
    case MessageButtons::Ok: return MessageResult::Ok;
    case MessageButtons::AbortRetryIgnore: return MessageResult::Abort;
    // A Yes/No box closed without a choice answers No, an Abort/Retry/Ignore box Abort, a plain Ok
    // box Ok, and the rest Cancel.
    case MessageButtons::YesNo: return MessageResult::No;
    default: return MessageResult::Cancel;
  }
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QtUserInterface::QtUserInterface() {
  // Events are filtered only when an application exists; without one, escapePressed_ and
  // cancelPressed_ stay false.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

QtUserInterface::~QtUserInterface() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

void QtUserInterface::Attach(QWidget* window, StatusTextSink* support) {
  window_ = window;
  support_ = support;
}

MessageResult QtUserInterface::Ask(std::string_view text, std::string_view title, MessageButtons buttons,
                                   MessageIcon icon) {
  // An answerer, when set, answers in place of the box, which is then never built.
  if (answerer_) return answerer_({std::string(text), std::string(title), buttons, icon});
  QMessageBox box(IconOf(icon), Text(title), Text(text), ButtonsOf(buttons), window_.data());
  // Escape on an Abort/Retry/Ignore box gives Abort.
  if (buttons == MessageButtons::AbortRetryIgnore) box.setEscapeButton(QMessageBox::Abort);
  // A Yes/No warning defaults to No, so Enter does not confirm it.
  if (buttons == MessageButtons::YesNo && icon == MessageIcon::Warning) box.setDefaultButton(QMessageBox::No);
  return ResultOf(box.exec(), buttons);
}

void QtUserInterface::ShowWithIcon(std::string_view text, std::string_view title, const QIcon& icon) {
  if (answerer_) {
    answerer_({std::string(text), std::string(title), MessageButtons::Ok, MessageIcon::None});
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, Text(title), Text(text), QMessageBox::Ok, window_.data());
  // The icon is drawn as a 64 by 64 pixmap in place of a standard icon.
  box.setIconPixmap(icon.pixmap(64, 64));
  box.exec();
}

void QtUserInterface::Beep() { QApplication::beep(); }

void QtUserInterface::SetBusyText(std::string_view text) {
  if (support_ != nullptr) support_->SetBusyText(text);
}

void QtUserInterface::SetDoneText(std::string_view text) {
  if (support_ != nullptr) support_->SetDoneText(text);
}

void QtUserInterface::SetStatusText(std::string_view text) {
  if (support_ != nullptr) support_->SetStatusText(text);
}

void QtUserInterface::StepDots() {
  if (support_ != nullptr) support_->StepDots();
}

void QtUserInterface::SetProgressLine(int line, std::string_view text) { SetProgressBar(line, text, -1, false); }

void QtUserInterface::SetProgressBar(int line, std::string_view text, int thousandths, bool centred) {
  progress_[line & 1] = std::string(text);
  thousandths_[line & 1] = text.empty() ? -1 : thousandths;
  centred_[line & 1] = centred;
  emit ProgressChanged(line & 1);
}

int QtUserInterface::PumpMessages(int count) {
  if (count < 1) return 0;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return 0;
  int handled = 0;
  // Shortcuts (the accelerators) are matched before the key reaches a widget.
  while (handled < count && dispatcher->processEvents(QEventLoop::AllEvents)) ++handled;
  return handled;
}

bool QtUserInterface::WindowInFront() const {
  // True only when the attached window's top-level window is the active one.
  return window_ != nullptr && QApplication::activeWindow() == window_->window();
}

bool QtUserInterface::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Escape counts only while the window is in front; the key still goes on to its target.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && WindowInFront()) escapePressed_ = true;
  } else if (event->type() == QEvent::MouseButtonPress && cancelButton_ != nullptr) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // Both the button and the press are compared in global coordinates.
      const QRect area(cancelButton_->mapToGlobal(QPoint(0, 0)), cancelButton_->size());
      // Inclusive on every side, the pixel after the right and bottom edge too.
      const QPoint at = mouse->globalPosition().toPoint();
      if (at.x() >= area.left() && at.x() <= area.left() + area.width() && at.y() >= area.top() &&
          at.y() <= area.top() + area.height())
        cancelPressed_ = true;
    }
  }
  // Nothing is filtered out: every event continues to its receiver.
  return QObject::eventFilter(watched, event);
}

bool QtUserInterface::PollCancel() {
  // A press counts only if the window is in front at poll time; the flags are cleared either way,
  // so a press seen while another window was active is dropped.
  if ((escapePressed_ || cancelPressed_) && WindowInFront()) cancel_ = true;
  escapePressed_ = false;
  cancelPressed_ = false;
  StepDots();
  // Presses handled during this pump are only seen by the next poll.
  PumpMessages(10);
  return cancel_;
}

std::optional<ScreenSize> QtUserInterface::VirtualScreen() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return std::nullopt;
  // The primary screen's virtual geometry spans every screen of its virtual desktop.
  const QRect all = screen->virtualGeometry();
  return ScreenSize{all.width(), all.height()};
}

}  // namespace v2
