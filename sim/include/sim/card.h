// The cards of the simulated 8100 mainframe: identity, mode bytes, command status and the
// calibration EEPROM that every card carries, and for amplifier channels the whole analogue
// state (value tables, present settings, trim DACs, signal source).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/masks.h"

namespace sim {

/// The five value tables of an amplifier, numbered 1..5 as the table query "Q5n" names them.
enum class Table : int { Gain = 1, Filter = 2, Voltage = 3, Current = 4, Resistors = 5 };
inline constexpr int kTableCount = 5;
/// Entries each table query returns (8 characters per entry).
inline constexpr std::array<int, kTableCount> kTableSizes = {16, 8, 10, 10, 5};
inline constexpr int TableSize(Table t) { return kTableSizes[static_cast<int>(t) - 1]; }

/// One value table: the valid entries (ascending for tables 1..4); the rest of the table's
/// size is filled with non-ascending filler entries when it is reported.
struct ValueTable {
  std::vector<double> values;
};

/// Input modes in "C2" code order.
enum class InputMode : int { TR, VC, R1, R2, S1, S2, MV, MI, MX };
inline constexpr int kInputModeCount = 9;

/// Trim DAC rows: fine offset (selector 3), coarse offset (11), digital offset (4), balance (5).
enum class Dac : int { Fine, Coarse, Digital, Balance };
inline constexpr int kDacCount = 4;
inline constexpr int kBalanceDacCentre = 2048;

/// Calibration attenuator settings 1, 0.1, 0.01, 0.001 by state 0..3.
inline constexpr std::array<double, 4> kAttenuatorSteps = {1.0, 0.1, 0.01, 0.001};

/// What the channel's input sees and how its amplifier and converter add to it.
struct SignalParams {
  double bridgeOhms = 350.0;
  double leadOhms = 2.0;              // each excitation lead; remote sense compensates the drop
  double unbalanceMvPerV = 0.40;      // bridge output at rest, removed by balancing
  double loadMvPerV = 0.80;           // mean of the slowly varying load signal
  double swingMvPerV = 0.20;          // amplitude of its variation
  double periodSamples = 4000.0;      // samples per cycle of that variation
  double inputOffsetUv = 150.0;       // amplifier offset referred to its input
  double outputOffsetMv = 12.0;       // offset at the amplifier output
  double noiseUv = 1.5;               // input-referred noise, peak
  double converterNoiseCounts = 0.6;  // converter noise, peak, in 12-bit counts
  double vcalVolts = 1.0;             // calibration source before the attenuator
  std::uint64_t seed = 1;             // noise generator seed (mixed with the slot number)
};

/// Analogue state of an amplifier channel.
struct AmplifierState {
  std::array<ValueTable, kTableCount> tables;  // index Table - 1
  double gain = 1.0;
  bool variableGain = false;
  double filter = 0.0;
  double voltage = 0.0;
  double current = 0.0;
  InputMode input = InputMode::TR;
  std::uint8_t opMode = 0;
  int attenuator = 0;                           // index into kAttenuatorSteps
  std::array<int, kDacCount> dacs = {0, 0, 0, kBalanceDacCentre};
  double autoZeroCounts = 0.0;                  // correction held by the last auto-zero
  std::uint64_t sampleIndex = 0;                // converter clock: samples taken so far
  std::uint64_t noiseState = 0;                 // noise generator state
  SignalParams signal;
  bool converterFault = false;                  // the converter fails every conversion
  bool excitationFault = false;                 // the excitation supply is overloaded

  const ValueTable& table(Table t) const { return tables[static_cast<int>(t) - 1]; }
  ValueTable& table(Table t) { return tables[static_cast<int>(t) - 1]; }
};

/// Kind of card by its command set.
enum class CardKind { Amplifier, DigitalIo, Waveform, Other };
CardKind KindOf(int commandSet);

/// One card in a slot.
struct Card {
  int commandSet = 1;
  int digitizer = 0;
  std::string serial = "00000000";   // 8 characters as the card reports them
  std::string model = "8130    ";
  std::string firmware = "V1.00   ";
  std::uint8_t sysMode = 0x02;
  std::uint8_t sysMode2 = 0;
  std::uint8_t debugMode = 0;
  std::uint8_t uncalMap = 0;          // bit map of ranges without valid calibration
  std::uint16_t commandStatus = kCmdOk;
  std::array<std::uint8_t, kEepromSize> eeprom{};
  std::optional<AmplifierState> amp;  // present exactly for amplifier command sets

  CardKind kind() const { return KindOf(commandSet); }
};

/// Converter resolution in bits of a digitizer type (12 or 16; 8 for the 8140/8145 type).
int AdcBits(int digitizer);
/// Bits of the channel-control converter: 12 on the "channel ctrl" type, else 0.
int CcAdcBits(int digitizer);
/// Volts-to-counts full scale of a digitizer type: 2048 for the 12-bit types, 32768 else.
double FullScale(int digitizer);

/// Option flags of a card: decoded live from its EEPROM; an old-style amplifier (command
/// set 0) keeps its options in hardware and has every one but the unused flags.
bool HasOption(const Card& card, int option);
/// The table is fitted (tables 1..4 by their EEPROM bytes; the resistor table always).
bool TableInstalled(const Card& card, Table t);
/// Writes the option bytes of the EEPROM from a flag list and the four table flags.
void WriteOptionBytes(Card& card, const std::array<bool, kOptionCount>& options,
                      const std::array<bool, 4>& tablesInstalled);

}  // namespace sim
