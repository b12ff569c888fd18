#pragma once
// The user-interface port in the window: message boxes, the beep, the
// status texts, the message pump and the cancel poll.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

#include "services/user_interface.h"

namespace v2 {

// Where the port's status texts go: the window's busy status.
class StatusTextSink {
 public:
  virtual ~StatusTextSink() = default;
  virtual void SetBusyText(std::string_view text) = 0;
  virtual void SetDoneText(std::string_view text) = 0;
  virtual void SetStatusText(std::string_view text) = 0;
  // True when the dots changed.
  virtual bool StepDots() = 0;
};

class QtUserInterface : public QObject, public UserInterface {
  Q_OBJECT

 public:
  struct Question {
    std::string text;
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
  };
  // Answers a box instead of the user (tests); no box is shown then.
  using Answerer = std::function<MessageResult(const Question&)>;

  QtUserInterface();
  ~QtUserInterface() override;

  // The window whose status bar shows the texts and which owns the boxes.
  void Attach(QWidget* window, StatusTextSink* support);
  void SetAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }
  // The button whose rectangle a press inside cancels the work under way.
  void SetCancelButton(QWidget* button) { cancelButton_ = button; }

  // The cancel request: set by Cancel, by Escape or a press on the cancel
  // button while the window is in front, and by a close during a run.
  void RequestCancel() { cancel_ = true; }
  // Forgets the request and an Escape or press not polled yet.
  void ClearCancel() {
    cancel_ = false;
    escapePressed_ = false;
    cancelPressed_ = false;
  }
  bool CancelRequested() const { return cancel_; }

  // A box with a picture of its own (the About box).
  void ShowWithIcon(std::string_view text, std::string_view title, const QIcon& icon);

  MessageResult Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon icon) override;
  void Beep() override;
  void SetBusyText(std::string_view text) override;
  void SetDoneText(std::string_view text) override;
  void SetStatusText(std::string_view text) override;
  void StepDots() override;
  void SetProgressLine(int line, std::string_view text) override;
  void SetProgressBar(int line, std::string_view text, int thousandths, bool centred) override;
  const std::string& ProgressLine(int line) const { return progress_[line & 1]; }
  // The part done of a line in thousandths, -1 for a line without a bar.
  int ProgressThousandths(int line) const { return thousandths_[line & 1]; }
  bool ProgressCentred(int line) const { return centred_[line & 1]; }
  // Up to `count` pending events, shortcuts first (Alt+? gives About);
  // stops when none is pending.
  int PumpMessages(int count) override;
  bool PollCancel() override;
  std::optional<ScreenSize> VirtualScreen() const override;

 signals:
  // A progress line changed (line 0 or 1).
  void ProgressChanged(int line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool WindowInFront() const;

  QPointer<QWidget> window_;
  StatusTextSink* support_ = nullptr;
  Answerer answerer_;
  QPointer<QWidget> cancelButton_;
  bool escapePressed_ = false;
  bool cancelPressed_ = false;
  bool cancel_ = false;
  std::string progress_[2];
  int thousandths_[2] = {-1, -1};
  bool centred_[2] = {false, false};
};

}  // namespace v2
