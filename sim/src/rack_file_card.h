// Reading one slot entry of a rack file.
#pragma once

#include "json_reader.h"
#include "sim/card.h"

namespace sim {

struct SlotEntry {
  int slot = 0;
  Card card;
};

/// Reads one element of "slots"; throws RackFileError naming the field at fault.
SlotEntry ReadSlot(const Field& f);

}  // namespace sim
