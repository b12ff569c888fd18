#pragma once
// What the console programs ask of the terminal they run on.

#include <cstddef>
#include <cstdio>
#include <optional>

namespace v2 {

// Whether a file descriptor (0 stdin, 2 stderr) is a terminal.
bool IsTerminal(int fd);

// The width in columns of the terminal a stream writes to; nothing when it
// writes to no terminal or the terminal does not say.
std::optional<std::size_t> TerminalColumns(std::FILE* stream);

// Catches Ctrl+C (SIGINT) while it lives: the first one sets the cancel
// request, the second ends the program as Ctrl+C always does.
class InterruptRequest {
 public:
  InterruptRequest();
  ~InterruptRequest();
  InterruptRequest(const InterruptRequest&) = delete;
  InterruptRequest& operator=(const InterruptRequest&) = delete;
  static bool Requested();

 private:
  void (*previous_)(int) = nullptr;
};

}  // namespace v2
