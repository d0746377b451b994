#include "mode_bits.h"

namespace panel::dialogs {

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
