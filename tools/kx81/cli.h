// The kx81 command line: parses the arguments, applies the global options to the library and
// the board driver, runs one command and turns its outcome into an exit code.
#pragma once

#include "context.h"

namespace kx81tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the instrument or the bus failed, or what it holds differs
inline constexpr int kExitUsage = 2;    // bad arguments or input file; nothing was sent or written

/// Runs the command line; returns the exit code.
int Run(int argc, const char* const* argv, Streams io);

}  // namespace kx81tool
