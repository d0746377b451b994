#include "command_bytes.h"

namespace gateway {
namespace {

// IEEE 488.1 multiline messages, parity bit cleared.
constexpr std::uint8_t kSdc = 0x04;
constexpr std::uint8_t kDcl = 0x14;
constexpr std::uint8_t kListenBase = 0x20;
constexpr std::uint8_t kUnlisten = 0x3F;
constexpr std::uint8_t kTalkBase = 0x40;
constexpr std::uint8_t kUntalk = 0x5F;
constexpr std::uint8_t kSecondaryBase = 0x60;
constexpr std::uint8_t kSecondaryLast = 0x7E;
constexpr std::uint8_t kParity = 0x80;

}  // namespace

std::optional<Addressing> ApplyCommandBytes(const Addressing& state, std::span<const std::uint8_t> bytes) {
  Addressing next = state;
  next.selectedClears.clear();
  next.universalClear = false;
  for (const std::uint8_t raw : bytes) {
    const auto byte = static_cast<std::uint8_t>(raw & ~kParity);
    if (byte == kUnlisten) {
      next.listeners.clear();
    } else if (byte == kUntalk) {
      next.talker.reset();
    } else if (byte >= kListenBase && byte < kUnlisten) {
      next.listeners.insert(byte - kListenBase);
    } else if (byte >= kTalkBase && byte < kUntalk) {
      next.talker = byte - kTalkBase;
    } else if (byte >= kSecondaryBase && byte <= kSecondaryLast) {
      // A secondary address refines the primary before it; the board driver's routines
      // address a device by its primary address, so it changes nothing here.
    } else if (byte == kSdc) {
      next.selectedClears.insert(next.selectedClears.end(), next.listeners.begin(), next.listeners.end());
    } else if (byte == kDcl) {
      next.universalClear = true;
    } else {
      return std::nullopt;
    }
  }
  return next;
}

}  // namespace gateway
