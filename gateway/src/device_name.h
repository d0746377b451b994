// The device names a client passes to create_link: "gpibN,PAD" and "gpibN,PAD,SAD" name an
// instrument on board N, "gpibN" the interface itself, "inst0" the configured default
// instrument (some clients only ever send that name).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gpibdrv/gpib_user.h"

namespace gateway {

inline constexpr int kMaxBoard = 15;
inline constexpr int kMaxAddress = 30;
inline constexpr int kNoSecondary = -1;
/// Secondary addresses travel as 0x60 + SAD in the high byte of the driver's address.
inline constexpr int kSecondaryBase = 0x60;

struct DeviceAddress {
  int board = 0;
  int primary = 0;
  int secondary = kNoSecondary;
  bool interface = false;  // the board itself, for device_docmd

  Addr4882_t busAddress() const;
  bool operator==(const DeviceAddress&) const = default;
};

enum class NameError {
  Unknown,  // not a name this gateway serves: "device not accessible"
  Invalid   // a gpib name with a board or address out of range or trailing text
};

struct ParsedName {
  std::optional<DeviceAddress> address;
  NameError error = NameError::Unknown;
};

/// Parses a create_link device name (letters in any case); inst0 becomes defaultDevice.
ParsedName ParseDeviceName(std::string_view name, const DeviceAddress& defaultDevice);

}  // namespace gateway
