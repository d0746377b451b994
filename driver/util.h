// Shared pieces of the library: the packed return code, the nine-character header of binary
// commands, hexadecimal argument digits, and the command-status check after a primitive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kx81cal.h"

namespace kx81 {

/// Packs the library's result, the instrument status byte and the driver's iberr.
std::int32_t FormatReturnCode(std::int16_t nReturnCode, std::int16_t i8100Err, std::int16_t iGPIBErr);

/// Length of the binary header; argument digits follow at this position.
inline constexpr std::size_t kHeaderLength = 9;

/// Writes "<" or ">", channel/16 as "%02x", the slot word of channel%16 and the opcode as
/// "%02x" at the start of the send buffer, zero-terminated.
void BuildHeader(std::int16_t iChannel, std::int16_t iOpCode, bool fRead);

/// Appends value in lower-case hexadecimal, at least `digits` digits, to the send buffer's
/// text. Returns false (buffer unchanged) if it would not fit.
bool AppendHex(std::uint32_t value, int digits);

/// Reads the channel's command-status word: its read's own code on failure, 64 when the
/// word is non-zero, else 0.
std::int32_t GetStatus(std::int16_t iChannel);

/// The code of an export that rejected its arguments before touching the bus.
inline std::int32_t BadArgument() { return KX81_BAD_ARGUMENT; }

/// Every iChannel must be 0..4095, the channels the nine-character header can hold.
inline bool ValidChannel(std::int16_t iChannel) { return iChannel >= 0 && iChannel <= KX81_MAX_CHANNEL; }

}  // namespace kx81
