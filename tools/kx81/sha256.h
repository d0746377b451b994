// SHA-256 (FIPS 180-4), the digest that seals an EEPROM image file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kx81tool {

/// The digest of data as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const std::uint8_t> data);

}  // namespace kx81tool
