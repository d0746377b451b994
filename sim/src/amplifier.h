// Settings of an amplifier channel, shared by both command roads: the ASCII commands and the
// binary primitives change a channel only through these operations.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/card.h"

namespace sim {

/// Outcome of an operation: status-byte error bits and whether a zeroing operation (an
/// auto-zero, or a balance) ran and so keeps the instrument busy.
struct OpResult {
  std::uint8_t status = 0;
  bool autoZeroRan = false;
  bool balanceRan = false;
};

/// Operating-mode switches of "C1": bits to set and bits to clear.
struct Switches {
  std::uint8_t set = 0;
  std::uint8_t clear = 0;
};

/// Index of the table entry that value names, if any (a plain gain, filter, excitation).
std::optional<int> FindEntry(const ValueTable& table, double value);
/// Selects entry `index` of table 1..4 as the present value.
OpResult SelectEntry(Card& card, Table t, int index);
/// A variable gain between the gain table's ends, rounded to the gain's resolution.
OpResult SetVariableGain(Card& card, double gain);
/// One step up (+1) or down (-1) the gain table; stays at the ends.
OpResult StepGain(Card& card, int direction);
/// The card has the option an input mode needs (transducer needs none).
bool InputFitted(const Card& card, InputMode mode);
OpResult SetInput(Card& card, InputMode mode);
OpResult SetSwitches(Card& card, Switches sw);
OpResult SetAttenuator(Card& card, int state);
/// Resistor 0..3 (R1, R2, S1, S2); no value marks it as not fitted.
OpResult SetResistor(Card& card, int which, std::optional<double> ohms);
/// Auto-balance of the bridge with the balance DAC.
OpResult Balance(Card& card);
/// Auto-zero: internal (the input shorted) or external (the present input) by the mode bits.
OpResult AutoZero(Card& card);
/// Calibration reset: trims centred, auto-zero correction dropped, attenuator at 1.
void ResetCalibration(Card& card);
/// The DAC row a selector names on this card, if it has that DAC.
std::optional<Dac> DacRow(const Card& card, int selector);
/// Writes a trim DAC within its range (balance 0..4095, the others -4095..4095).
bool WriteDac(Card& card, Dac row, int value);
/// Copies trim record 0..3 of the EEPROM into the DACs.
bool LoadTrimRecord(Card& card, int record);

}  // namespace sim
