#include "mode_bits.h"

#include <cstdio>

namespace panel::dialogs {

namespace {

// Named as the dialog's frames name them.
constexpr std::array<const char*, 3> kModeWordNames{"Sys Mode", "Sys Mode 2", "Debug Mode"};

}  // namespace

std::string ModeWordText(ModeWord word, std::int16_t value) {
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(value) & 0xFFU);
  return std::string(kModeWordNames[static_cast<std::size_t>(word)]) + " = " + hex + "h";
}

bool ModeBitChecked(const ModeWords& words, const ModeBitBox& box) {
  return (static_cast<std::uint16_t>(words[box.word]) & box.mask) != 0;
}

void SetModeBit(ModeWords& words, const ModeBitBox& box, bool checked) {
  auto bits = static_cast<std::uint16_t>(words[box.word]);
  bits = checked ? static_cast<std::uint16_t>(bits | box.mask)
                 : static_cast<std::uint16_t>(bits & ~box.mask);
  words[box.word] = static_cast<std::int16_t>(bits);
}

}  // namespace panel::dialogs
