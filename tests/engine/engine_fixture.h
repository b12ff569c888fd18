#pragma once
// A run of the engine on small trees: drive C and E in a temporary
// directory, F a drive whose disk is not plugged in, times in UTC.

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/argument_table.h"
#include "engine/directory_engine.h"
#include "platform/clock.h"
#include "platform/drive_files.h"
#include "support/pending_message.h"
#include "support/temp_dir.h"

namespace v2::test {

// Cancels once PollCancel has been asked `after` times.
class CancellingUserInterface : public HeadlessUserInterface {
 public:
  int after = -1;
  bool PollCancel() override { return after >= 0 && polls_++ >= after; }

 private:
  int polls_ = 0;
};

class EngineRunTest : public PendingMessageTest {
 protected:
  static constexpr std::time_t kNoon2024 = 1704110400;  // 2024-01-01 12:00:00 UTC

  void SetUp() override;

  // A file below drive c or e ("c/src/a.txt") with its modification time.
  void File(const std::string& relative, const std::string& content = "x", std::time_t mtime = kNoon2024);
  void Dir(const std::string& relative) { tmp_.MakeDir(relative); }

  int Run(const std::string& line);
  // One text per item: a header as "[C:\X\*.*]", an entry by its name.
  std::string Listed() const;
  // The listing lines as quillon2 writes them.
  std::vector<std::string> Lines() const;

  TempDir tmp_;
  std::unique_ptr<DriveFiles> files_;
  CancellingUserInterface ui_;
  FixedClock clock_;
  std::unique_ptr<DirectoryEngine> engine_;
  std::vector<std::string> messages_;
};

}  // namespace v2::test
