#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

namespace v2 {

namespace {

// A signal handler can only leave a mark in a variable of this kind.
volatile std::sig_atomic_t interruptCount = 0;

extern "C" void OnInterrupt(int signal) {
  if (interruptCount != 0) {
    // The user insists: end as an interrupted program does.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  interruptCount = 1;
}

}  // namespace

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  struct winsize size {};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

InterruptRequest::InterruptRequest() {
  interruptCount = 0;
  previous_ = std::signal(SIGINT, OnInterrupt);
}

InterruptRequest::~InterruptRequest() { std::signal(SIGINT, previous_); }

bool InterruptRequest::Requested() { return interruptCount != 0; }

}  // namespace v2
