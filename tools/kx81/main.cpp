// kx81: maps the 8100 rack, shows and sets channels, takes readings and backs up, restores and
// verifies the cards' calibration EEPROMs.
#include <unistd.h>

#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  return kx81tool::Run(argc, argv, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1});
}
