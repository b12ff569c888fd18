#include <iostream>

#include "cli/cli_application.h"

int main(int argc, char** argv) {
  v2::CliApplication app(std::cout, std::cerr);
  return app.Run(argc, argv);
}
