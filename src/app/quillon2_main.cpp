/*
 * Runs the Quillon2 application on the standard streams with a 64 KiB fully buffered stdout and
 * returns its exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/console_user_interface.h"
#include "cli/quillon2_application.h"

int main(int argc, char** argv) {
  // Static, because stdout is flushed after main returns.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::vector<std::string> args(argv, argv + argc);
  return v2::Quillon2Application(stdout, stderr, stdin, v2::ConsoleUserInterface::StdinAndStderrAreTerminals(),
                                 v2::ConsoleUserInterface::StderrIsTerminal())
      .Run(args);
}
