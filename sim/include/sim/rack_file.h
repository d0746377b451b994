// Rack files: a JSON description of a simulated 8100 (slots, cards, tables, EEPROM option
// bytes, present settings, signal parameters, bus address and faults). The format is
// documented in docs/rack-file.md.
#pragma once

#include <optional>
#include <string>

#include "sim/rack.h"

namespace sim {

struct RackFile {
  RackConfig rack;
  int board = 0;
  bool boardNotCic = false;
};

/// Parses rack-file text. On error returns nullopt and one message naming the field.
std::optional<RackFile> ParseRackFile(const std::string& text, std::string* error);
/// Reads and parses a rack file; the message names the file on a read error.
std::optional<RackFile> LoadRackFile(const std::string& path, std::string* error);

}  // namespace sim
