#pragma once
// A drive C rooted in a temporary directory, a clock that stands still, a
// tracking file inside the directory, and helpers that run the delivery cycle.

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/drive_files.h"
#include "settings/date_time_format.h"
#include "support/pending_message.h"
#include "support/temp_dir.h"
#include "tagged/tagged_command_input.h"
#include "tagged/tagged_file.h"
#include "tagged/tracking_file.h"

namespace v2::test {

class TaggedFileTest : public PendingMessageTest {
 protected:
  TaggedFileTest()
      : files_(*DriveTable::Parse("C=" + dir_.Path())),
        tracking_(reporter, clock_, dateTime_),
        tagged_(reporter, files_, tracking_) {
    tracking_.SetPath(dir_.Path() + "/Vellory2TrackingFile.txt");
  }

  // Writes C:\<name> with the lines, each ended by `eol`.
  void WriteLines(const std::string& name, const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
    std::string text;
    for (const auto& line : lines) text += line + eol;
    dir_.WriteFile(name, text);
  }

  // Lines "cmd1" to "cmdN" in C:\cmds.txt.
  void WriteNumbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("cmd" + std::to_string(i));
    WriteLines("cmds.txt", lines);
  }

  struct Run {
    int result = 0;  // 0 all delivered, -1 failed (Open or a line)
    std::vector<std::string> lines;
  };

  // Runs the whole delivery cycle for a command text.
  Run RunAll(const std::string& text) {
    TaggedCommandInput input(tagged_);
    Run run;
    if (input.Open(text) != 0) {
      run.result = -1;
      return run;
    }
    std::string line;
    for (int got; (got = input.NextLine(line)) != 0;) {
      if (got < 0) {
        run.result = -1;
        break;
      }
      run.lines.push_back(line);
    }
    return run;
  }

  std::string TrackingText() const { return TempDir::ReadFile(tracking_.Path()); }

  TempDir dir_;
  FixedClock clock_;
  DateTimeFormat dateTime_;
  DriveFiles files_;
  TrackingFile tracking_;
  TaggedFile tagged_;
};

}  // namespace v2::test
