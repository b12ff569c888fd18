#pragma once
// quillon2: the directory engine on its own. Each argument is one token of
// an engine command line; the listing goes to stdout, engine messages to
// stderr, and the exit status is the engine return code's low 8 bits.

#include <cstdio>
#include <string>
#include <vector>

#include "services/reporter.h"

namespace v2 {

class DirectoryEngine;
class UserInterface;

class Quillon2Application {
 public:
  // Questions are read from `in` when `interactive`; progress lines go to
  // `err` when `progress`.
  Quillon2Application(std::FILE* out, std::FILE* err, std::FILE* in = stdin, bool interactive = false,
                      bool progress = false)
      : out_(out), err_(err), in_(in), interactive_(interactive), progress_(progress) {}

  // argv[0] is the program's path. Returns the exit status.
  int Run(const std::vector<std::string>& argv);

  static std::string HelpText();

 private:
  void WriteListing(const DirectoryEngine& engine);
  // The file operation, at once or after the user confirmed it; returns the
  // engine return code.
  int RunAction(DirectoryEngine& engine, UserInterface& ui, int code);
  // "Copy 3 files (1,234 bytes) and 1 directory to E:\BAK\?"
  static std::string ConfirmationText(const DirectoryEngine& engine);
  void Line(const std::string& text);

  Reporter reporter_;  // engine messages, shown on err_
  std::FILE* out_;
  std::FILE* err_;
  std::FILE* in_;
  bool interactive_;
  bool progress_;
};

}  // namespace v2
