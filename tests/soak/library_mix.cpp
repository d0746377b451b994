#include "library_mix.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "kx81cal.h"

namespace kxsoak {
namespace {

// Slots of the built-in rack and their command sets.
constexpr std::array<std::pair<std::int16_t, std::int16_t>, 3> kSlots = {{{1, 1}, {3, 2}, {6, 0}}};
constexpr std::int16_t kFreeEeprom = 0x700;

}  // namespace

bool CallTheLibrary(int thread, long k) {
  const auto [slot, commandSet] = kSlots[static_cast<std::size_t>(thread) % kSlots.size()];
  switch (k % 4) {
    case 0: {
      char id[13] = {};
      return kx81RdSysId(id) == 0 && std::strcmp(id, "KX8100 V3.02") == 0;
    }
    case 1: {
      std::int16_t value = -1;
      return kx81RdCommandSet(slot, &value) == 0 && value == commandSet;
    }
    case 2: {
      std::uint16_t value = 0;
      return kx81RdEeByte(slot, kFreeEeprom, &value) == 0;
    }
    default:
      return kx81SelGainByCode(slot, static_cast<std::int16_t>(k / 4 % 4)) == 0;
  }
}

}  // namespace kxsoak
