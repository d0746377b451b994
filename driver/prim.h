// The channel primitives' shared machinery: a write is the header plus argument digits, then
// the command-status check; a read takes a value from the reply and stores it before or after
// that check, as each primitive has always done.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kx81 {

/// One argument of a binary command: value in at least `digits` hexadecimal digits.
struct HexArg {
  std::uint32_t value;
  int digits;
};

/// Byte argument masked to its low 8 bits ("%02x").
inline HexArg MaskedByte(std::int16_t v) { return {static_cast<std::uint16_t>(v) & 0xffu, 2}; }
/// Byte argument sent unmasked: a value above 0xff gives more than two digits.
inline HexArg RawByte(std::int16_t v) { return {static_cast<std::uint16_t>(v), 2}; }
/// 16-bit argument ("%04x").
inline HexArg Word(std::uint16_t v) { return {v, 4}; }
/// 32-bit argument ("%08lx").
inline HexArg DWord(std::uint32_t v) { return {v, 8}; }

/// Builds header and digits into the send buffer; false when they do not fit.
bool ComposeCommand(std::int16_t iChannel, std::uint8_t opcode, bool fRead,
                    std::initializer_list<HexArg> args);

/// Reads the command-status word of a channel (opcode 0x00, no status check of its own).
std::int32_t RdCmdStatus(std::int16_t iChannel, std::int16_t* pStatus);

}  // namespace kx81
