/*
 * Builds the command-line application over the C++ and C standard streams, with the terminal
 * checks, and returns Run's result.
 */
#include <cstdio>
#include <iostream>

#include "cli/cli_application.h"

int main(int argc, char** argv) {
  v2::CliApplication app({std::cout, std::cerr, std::cin, stdin, stderr,
                          v2::ConsoleUserInterface::StdinAndStderrAreTerminals(),
                          v2::ConsoleUserInterface::StderrIsTerminal()});
  return app.Run(argc, argv);
}
