// The 8100's commands and replies on the wire, built into and read from a caller's buffer:
// the nine-character header of the binary commands, their hexadecimal argument digits, the
// ASCII command texts, and the value fields of a binary reply. Nothing here sends, locks or
// touches the library's state; every builder returns false, sending nothing anywhere, when
// its text would not fit the buffer it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>

#include "kx81cal.h"

namespace kx81 {

/// Length of the binary header; argument digits follow at this position.
inline constexpr std::size_t kHeaderLength = 9;

/// Every iChannel must be 0..4095, the channels the nine-character header can hold.
inline bool ValidChannel(std::int16_t iChannel) { return iChannel >= 0 && iChannel <= KX81_MAX_CHANNEL; }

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

/// Writes "<" (fRead) or ">", channel/16 as "%02x", the slot word of channel%16 and the
/// opcode as "%02x" at the start of out, zero-terminated; needs 10 characters.
bool BuildHeader(std::span<char> out, std::int16_t iChannel, std::int16_t iOpCode, bool fRead);

/// Appends value in lower-case hexadecimal, at least `digits` digits, to the zero-terminated
/// text in out; false (text unchanged) when it would not fit.
bool AppendHex(std::span<char> out, std::uint32_t value, int digits);

/// Header and argument digits of one binary command.
bool ComposeCommand(std::span<char> out, std::int16_t iChannel, std::uint8_t opcode, bool fRead,
                    std::initializer_list<HexArg> args);

/// Formats an ASCII command with snprintf.
template <typename... Args>
bool Compose(std::span<char> out, const char* format, Args... args) {
  if (out.empty()) return false;
  const int n = std::snprintf(out.data(), out.size(), format, args...);
  return n >= 0 && static_cast<std::size_t>(n) < out.size();
}

/// "C1A?B?Z?E?Y?S?": each '?' is "1" or "0" from the KX81_MODE_* bits of iMode.
bool ComposeOpModes(std::span<char> out, std::int16_t iMode);

/// "C2TR" .. "C2MX" for input mode 0..8; false for another iMode.
bool ComposeCalMode(std::span<char> out, std::int16_t iMode);

/// "G<i>.<dddd>", or "G*<i>.<dddd>" with fVariable: the magnitude of Gain with its fraction
/// truncated to four digits (100.1f is 100.09999847... and goes out as "G100.0999"); false
/// for a magnitude of KX81_GAIN_LIMIT or more, or NaN.
bool ComposeGain(std::span<char> out, float Gain, bool fVariable);

/// A one-byte value of a binary reply (at 4 or 5), widened with its sign.
inline std::int16_t ReplyByte(const char* reply, std::size_t at) {
  return static_cast<std::int8_t>(static_cast<unsigned char>(reply[at]));
}

/// The 16-bit value of a six-byte binary reply: bytes 4 and 5, high byte first.
inline std::int16_t ReplyWord(const char* reply) {
  const auto* r = reinterpret_cast<const unsigned char*>(reply);
  return static_cast<std::int16_t>((r[4] << 8) | r[5]);
}

}  // namespace kx81
