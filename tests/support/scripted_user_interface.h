#pragma once
// A user interface for tests: answers to message boxes come from a queue
// (each answer may first change the world, e.g. fix what failed before a
// Retry), the user cancels after a number of cancel polls, and everything
// shown is recorded.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "services/user_interface.h"

namespace v2::test {

class ScriptedUserInterface : public HeadlessUserInterface {
 public:
  struct Asked {
    std::string text;
    std::string title;
    MessageButtons buttons;
    MessageIcon icon;
  };
  struct Answer {
    MessageResult result;
    std::function<void()> before = {};
  };

  std::deque<Answer> answers;        // empty: the headless answer
  int cancelAfterPolls = -1;         // -1: never
  std::function<bool()> cancelWhen;  // asked at every poll when set
  std::vector<Asked> asked;
  std::vector<std::string> lines[2];  // every text each progress line showed
  std::vector<int> thousandths[2];    // and the part done of each bar shown
  std::vector<std::string> busyTexts;
  std::vector<std::string> statusTexts;
  int directoriesStarted = 0;  // StepDots calls: one per directory read

  MessageResult Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon icon) override {
    asked.push_back({std::string(text), std::string(title), buttons, icon});
    if (answers.empty()) return HeadlessUserInterface::Ask(text, title, buttons, icon);
    Answer answer = std::move(answers.front());
    answers.pop_front();
    if (answer.before) answer.before();
    return answer.result;
  }
  void SetBusyText(std::string_view text) override { busyTexts.emplace_back(text); }
  void SetStatusText(std::string_view text) override { statusTexts.emplace_back(text); }
  void SetProgressLine(int line, std::string_view text) override { lines[line & 1].emplace_back(text); }
  void SetProgressBar(int line, std::string_view text, int part, bool) override {
    thousandths[line & 1].push_back(part);
    SetProgressLine(line, text);
  }
  void StepDots() override { ++directoriesStarted; }
  bool PollCancel() override {
    if (cancelWhen && cancelWhen()) return true;
    return cancelAfterPolls >= 0 && polls_++ >= cancelAfterPolls;
  }
  int Polls() const { return polls_; }

  // The last non-empty text of a progress line.
  std::string LastLine(int line) const {
    for (auto it = lines[line].rbegin(); it != lines[line].rend(); ++it)
      if (!it->empty()) return *it;
    return {};
  }

 private:
  int polls_ = 0;
};

}  // namespace v2::test
