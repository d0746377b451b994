// The KX81CAL library's representative calls, one or more of every family (ASCII system
// commands, channel primitives that write and that read, calibration EEPROM elements and
// blocks, and a call the instrument refuses), for running the same calls over two backends
// and comparing what reached the instrument and what the calls returned. Written for the
// built-in rack at board 0, address 29; the caller sets the library's address.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kxtest {

struct LibraryCall {
  const char* family;
  const char* name;
  /// Runs the call; its return code and what it stored, as text.
  std::function<std::string()> run;
};

const std::vector<LibraryCall>& RepresentativeLibraryCalls();

/// The EEPROM bytes the block calls write and read back: CR, LF, ESC, '+' and EOT (the
/// bytes a text link to an adapter must escape or could mistake for an end) among others.
inline constexpr unsigned char kAwkwardBytes[] = {0x0d, 0x0a, 0x1b, 0x2b, 0x04, 0x00, 0xff, 0x2b, 0x2b, 0x0d};

}  // namespace kxtest
