// What every command gets: where to write, whether a person watches a terminal, and the global
// options (the instrument's address on the bus, machine-readable output).
#pragma once

#include <ostream>
#include <string>

#include "board_driver.h"

namespace kx81tool {

struct Streams {
  std::ostream& out;
  std::ostream& err;
  bool terminal = false;     // standard error is a terminal: progress bars may be drawn there
  bool outTerminal = false;  // standard output is a terminal too: data lines would cut a bar
};

struct GlobalOptions {
  BusAddress bus;
  std::string backend;  // board driver settings; empty: as the environment says
  std::string rack;
  std::string trace;
  bool json = false;
};

struct Context {
  Streams io;
  GlobalOptions options;
  /// Progress bars only for a person: on a terminal and not with --json.
  bool showProgress() const { return io.terminal && !options.json; }
};

}  // namespace kx81tool
