// The binary primitives and EEPROM element commands of a card, by opcode.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "session.h"

namespace sim {

/// What a primitive works on: its card, its argument digits, the value bytes of its reply
/// (reply bytes 4 onwards) and how long it keeps the instrument busy.
struct PrimitiveCall {
  Session& session;
  Card& card;
  std::string_view digits;
  std::array<std::uint8_t, 8> value{};
  std::chrono::milliseconds busy{0};
};

using PrimitiveHandler = std::uint16_t (*)(PrimitiveCall&);  // returns the command-status word

struct Primitive {
  int opcode;
  bool amplifierOnly;
  int minDigits;    // argument digits after the header; an unmasked 16-bit argument may
  int maxDigits;    // take more digits than its usual two
  int replyLength;  // 0 for a write
  PrimitiveHandler run;
};

/// The primitive with this opcode, or null.
const Primitive* FindPrimitive(int opcode);
/// Reply length of an unknown read opcode: the header echo and a 16-bit value.
inline constexpr int kDefaultReplyLength = 6;

}  // namespace sim
