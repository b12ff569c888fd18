#pragma once
// quillon2: the directory engine on its own. Each argument is one token of
// an engine command line; the listing goes to stdout, engine messages to
// stderr, and the exit status is the engine return code's low 8 bits.

#include <cstdio>
#include <string>
#include <vector>

namespace v2 {

class Win32Quillon;

class Quillon2Application {
 public:
  Quillon2Application(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  // argv[0] is the program's path. Returns the exit status.
  int Run(const std::vector<std::string>& argv);

  static const char* HelpText();

 private:
  void WriteListing(const Win32Quillon& engine);
  void Line(const std::string& text);

  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace v2
