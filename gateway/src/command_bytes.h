// GPIB command bytes (sent with ATN) as device_docmd's send-command carries them, decoded into
// what the board driver's routines can carry out: addressing, selected and universal device
// clear. Anything else (trigger, local lockout, parallel poll, pass control, ...) has no
// routine in the board driver and makes the whole sequence unsupported.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace gateway {

/// Who the command bytes leave addressed on one board.
struct Addressing {
  std::set<int> listeners;  // primary addresses
  std::optional<int> talker;
  /// Addresses given a selected device clear, in order, and whether a universal one came.
  std::vector<int> selectedClears;
  bool universalClear = false;
};

/// Applies the bytes to state (the board's addressing so far); nullopt when a byte has no
/// routine behind it, with state unchanged.
std::optional<Addressing> ApplyCommandBytes(const Addressing& state, std::span<const std::uint8_t> bytes);

}  // namespace gateway
