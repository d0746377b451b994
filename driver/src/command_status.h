// The channel's command-status word: how its card took the last binary command. The card
// answers a well-formed command it refuses (an unknown opcode, an argument out of range, an
// EEPROM address past the end) with a normal completion and says no only here, and the next
// command overwrites the word; so every primitive and every EEPROM element reads it right
// after its own transfer, as a second transaction.
#pragma once

#include <cstdint>

namespace kx81 {

/// Reads the channel's command-status word (opcode 0x00); *pStatus is written on success.
std::int32_t RdCmdStatus(std::int16_t iChannel, std::int16_t* pStatus);

/// Reads the channel's command-status word: its read's own code on failure, 64 when the
/// word is non-zero, else 0.
std::int32_t GetStatus(std::int16_t iChannel);

}  // namespace kx81
