#pragma once
// A run on the temporary drives: the backup owners of BackupFixture, a run
// list with its totals and builder, and a user interface whose answers the
// test queues.

#include <string>

#include "backup/run_builder.h"
#include "backup_fixture.h"
#include "support/scripted_user_interface.h"

namespace v2::test {

// The scripted user interface, counting beeps too.
class RunUserInterface : public ScriptedUserInterface {
 public:
  void Beep() override { ++beeps; }
  int beeps = 0;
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

  RunUserInterface ui_;
  RunList list_;
  RunTotals totals_;
  RunBuilder builder_{reporter, backup_.settings, backup_.control, backup_.drives, files_, ui_, list_, totals_};
};

}  // namespace v2::test
