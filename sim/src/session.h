// What a command of either road works on: the rack's state and the ASCII channel selection.
#pragma once

#include <string_view>

#include "amplifier.h"
#include "sim/rack.h"

namespace sim {

struct Session {
  RackConfig& rack;
  int& selected;

  /// The card in a slot, or null for an empty or non-existent slot.
  Card* cardAt(int slot) const {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    auto& c = rack.cards[static_cast<std::size_t>(slot)];
    return c ? &*c : nullptr;
  }
  Card* selectedCard() const { return cardAt(selected); }
  /// The outcome of an operation, busy for as long as the zeroing it ran takes.
  Outcome fromOp(const OpResult& r) const {
    Outcome o;
    o.status = r.status;
    if (r.autoZeroRan) o.busy += rack.autoZeroTime;
    if (r.balanceRan) o.busy += rack.balanceTime;
    return o;
  }
};

/// An outcome of status bits only, without reply.
inline Outcome Status(std::uint8_t status) {
  Outcome o;
  o.status = status;
  return o;
}

/// An ASCII command (one message of the command language).
Outcome ExecuteAscii(Session& session, std::string_view message);
/// A binary primitive or EEPROM element command ("<" or ">" header).
Outcome ExecutePrimitive(Session& session, std::string_view message);

}  // namespace sim
