// Replies of the binary primitives as the instrument sends them: four bytes the library does
// not interpret (the rack echoes address and opcode there), then the value bytes.
#pragma once

#include <cstdint>
#include <string>

namespace kxtest {

/// Reply of a six-byte read: the 16-bit value high byte first in bytes 4 and 5.
inline std::string WordReply(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  return std::string(4, '\0') + static_cast<char>(bits >> 8) + static_cast<char>(bits & 0xFF);
}

/// Reply of a five-byte read: the value in byte 4.
inline std::string ByteReply(std::uint8_t value) { return std::string(4, '\0') + static_cast<char>(value); }

}  // namespace kxtest
