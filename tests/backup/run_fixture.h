#pragma once
// A run on the temporary drives: the backup owners of BackupFixture, a run
// list with its totals and builder, and a user interface whose answers the
// test queues.

#include <deque>
#include <string>
#include <vector>

#include "backup/run_builder.h"
#include "backup_fixture.h"

namespace v2::test {

// Answers questions from a queue (the headless answer when it runs dry) and
// remembers what was asked.
class ScriptedUserInterface : public HeadlessUserInterface {
 public:
  struct Question {
    std::string text;
    std::string title;
    MessageButtons buttons;
  };
  MessageResult Ask(std::string_view text, std::string_view title, MessageButtons buttons,
                    MessageIcon icon) override {
    asked.push_back({std::string(text), std::string(title), buttons});
    if (answers.empty()) return HeadlessUserInterface::Ask(text, title, buttons, icon);
    const MessageResult answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Beep() override { ++beeps; }
  bool PollCancel() override { return cancel; }

  std::deque<MessageResult> answers;
  std::vector<Question> asked;
  int beeps = 0;
  bool cancel = false;
};

class RunFixture : public BackupFixture {
 protected:
  static constexpr const char* kControlPath = "C:\\ctl\\mine.ini";

  // Writes the control file and makes it current.
  void UseControlFile(const std::string& content) {
    Write(kControlPath, content);
    ASSERT_EQ(backup_.commands.SetControlFile(kControlPath), 1) << Pending();
  }
  // Source C, backup E and the five states Make, Clean, Total, Copy, Delete.
  void Choose(char backup, std::array<int, kActionCount> states) {
    Settings().source = 'C';
    Settings().backup = backup;
    Settings().states = states;
  }

  ScriptedUserInterface ui_;
  RunList list_;
  RunTotals totals_;
  RunBuilder builder_{backup_.settings, backup_.control, backup_.drives, files_, ui_, list_, totals_};
};

}  // namespace v2::test
