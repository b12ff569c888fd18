#pragma once
// The core never shows anything itself: it asks through this port. The
// window, the console programs and the tests each provide one.

#include <optional>
#include <string_view>

namespace v2 {

enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNo, YesNoCancel };
enum class MessageIcon { None, Error, Warning, Question, Information };
enum class MessageResult { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A message box; returns the button chosen. A Yes/No question with the
  // Warning icon asks about something that may destroy data: No is its
  // default answer.
  virtual MessageResult Ask(std::string_view text, std::string_view title, MessageButtons buttons,
                            MessageIcon icon) = 0;
  virtual void Beep() = 0;

  // Status bar texts.
  virtual void SetBusyText(std::string_view text) = 0;
  virtual void SetDoneText(std::string_view text) = 0;
  virtual void SetStatusText(std::string_view text) = 0;
  virtual void StepDots() = 0;

  // The two progress lines of a running file operation (line 0 or 1).
  virtual void SetProgressLine(int line, std::string_view text) = 0;
  // The same with the part done, in thousandths, for a front end that paints
  // the line as a bar; `centred` asks for the text in the bar's middle.
  virtual void SetProgressBar(int line, std::string_view text, int thousandths, bool centred) {
    (void)thousandths;
    (void)centred;
    SetProgressLine(line, text);
  }

  // Lets the user interface breathe during long work; returns the number of
  // events handled.
  virtual int PumpMessages(int count) = 0;
  // Whether the user asked to cancel the work under way.
  virtual bool PollCancel() = 0;

  // The virtual screen, or nothing when there is no screen (nothing is clamped).
  virtual std::optional<ScreenSize> VirtualScreen() const = 0;
};

// Nobody to ask: a failure box answers Ignore, a Yes/No question No, and a
// confirmation (OK/Cancel) Cancel, so nothing the user wanted to confirm
// is done. Texts go nowhere.
class HeadlessUserInterface : public UserInterface {
 public:
  MessageResult Ask(std::string_view, std::string_view, MessageButtons buttons, MessageIcon) override {
    switch (buttons) {
      case MessageButtons::Ok: return MessageResult::Ok;
      case MessageButtons::OkCancel: return MessageResult::Cancel;
      case MessageButtons::AbortRetryIgnore: return MessageResult::Ignore;
      case MessageButtons::YesNo: return MessageResult::No;
      case MessageButtons::YesNoCancel: return MessageResult::Cancel;
    }
    return MessageResult::Cancel;
  }
  void Beep() override {}
  void SetBusyText(std::string_view) override {}
  void SetDoneText(std::string_view) override {}
  void SetStatusText(std::string_view) override {}
  void StepDots() override {}
  void SetProgressLine(int, std::string_view) override {}
  int PumpMessages(int) override { return 0; }
  bool PollCancel() override { return false; }
  std::optional<ScreenSize> VirtualScreen() const override { return std::nullopt; }
};

}  // namespace v2
