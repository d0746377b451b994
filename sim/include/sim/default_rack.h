// The built-in rack of the simulated 8100: one card of every kind the front panel handles.
#pragma once

#include <initializer_list>

#include "sim/rack.h"

namespace sim {

/// The default rack: amplifiers of command sets 0, 1, 2 and 5 with different digitizers and
/// option sets, a digital i/o card and a waveform card, in non-consecutive slots.
RackConfig DefaultRack();

/// An amplifier card with the given options and tables, its present settings at the first
/// table entries, excitation off, and an erased EEPROM apart from its option bytes.
Card MakeAmplifier(int commandSet, int digitizer, std::initializer_list<int> options,
                   const std::array<bool, 4>& tablesInstalled);
Card MakeAmplifier(int commandSet, int digitizer, const std::array<bool, kOptionCount>& options,
                   const std::array<bool, 4>& tablesInstalled);
/// A card that is not an amplifier (digital i/o, waveform or another command set).
Card MakeOtherCard(int commandSet, int digitizer);

}  // namespace sim
