// Calibration EEPROM access: byte, word and double-word element transfers, and the block
// transfers that a format string drives.
#pragma once

#include <cstdint>

namespace kx81 {

/// The three EEPROM element sizes, each with its own read and write opcode.
enum class Element : std::uint8_t { Byte, Word, DWord };

/// Size of an element in bytes (1, 2 or 4).
int ElementSize(Element e);

/// Reads one element at iAddress, then the channel's command-status word; on success raw
/// receives reply bytes 4 onwards, one per element byte, exactly as they arrived. A refused
/// read gives 64 and leaves raw alone.
std::int32_t ReadElement(std::int16_t iChannel, std::uint16_t iAddress, Element e, std::uint8_t raw[4]);
/// Writes one element at iAddress (value most significant digits first), then reads the
/// channel's command-status word: 64 when the card refused the write.
std::int32_t WriteElement(std::int16_t iChannel, std::uint16_t iAddress, Element e, std::uint32_t value);

/// Block read and write under pFormat (see kx81RdEeBlock); the caller holds the lock.
std::int32_t ReadBlock(std::int16_t iChannel, std::uint16_t iAddress, unsigned char* pBuf, const char* pFormat);
std::int32_t WriteBlock(std::int16_t iChannel, std::uint16_t iAddress, unsigned char* pBuf, const char* pFormat);

}  // namespace kx81
