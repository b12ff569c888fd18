#pragma once
// The port the run hands to the engine and the run owners: the front end's
// own port, with the run's cancel request folded into PollCancel. In the
// window a Cancel arrives while the engine pumps events inside a step; the
// step sees it at its next poll instead of being pulled out from under.

#include "services/user_interface.h"

namespace v2 {

class RunPort final : public UserInterface {
 public:
  explicit RunPort(UserInterface& inner) : inner_(inner) {}

  // Where the run's cancel request is read; null for none.
  void WatchCancel(const bool* request) { request_ = request; }

  MessageResult Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon icon) override {
    return inner_.Ask(text, title, buttons, icon);
  }
  void Beep() override { inner_.Beep(); }
  void SetBusyText(std::string_view text) override { inner_.SetBusyText(text); }
  void SetDoneText(std::string_view text) override { inner_.SetDoneText(text); }
  void SetStatusText(std::string_view text) override { inner_.SetStatusText(text); }
  void StepDots() override { inner_.StepDots(); }
  void SetProgressLine(int line, std::string_view text) override { inner_.SetProgressLine(line, text); }
  void SetProgressBar(int line, std::string_view text, int thousandths, bool centred) override {
    inner_.SetProgressBar(line, text, thousandths, centred);
  }
  int PumpMessages(int count) override { return inner_.PumpMessages(count); }
  bool PollCancel() override { return (request_ != nullptr && *request_) || inner_.PollCancel(); }
  std::optional<ScreenSize> VirtualScreen() const override { return inner_.VirtualScreen(); }

 private:
  UserInterface& inner_;
  const bool* request_ = nullptr;
};

}  // namespace v2
