// The four trim DACs of an amplifier as the DACs dialog shows them, and which of them a card
// of a given command set actually has.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace panel::dialogs {

/// One row of the DACs dialog: its caption, the DAC selector the primitives take and the
/// range of its scroll bar.
struct DacRow {
  const char* caption;
  std::int16_t selector;
  int minimum;
  int maximum;
};

inline constexpr int kDacRowCount = 4;

/// Rows 0..3: fine and coarse analog offset, digital offset and the balance DAC. The balance
/// DAC is unipolar; the offsets are 13-bit signed.
inline constexpr std::array<DacRow, kDacRowCount> kDacRows{{
    {"Analog Fine Offset", 3, -4095, 4095},
    {"Analog Coarse Offset", 11, -4095, 4095},
    {"Digital Offset", 4, -4095, 4095},
    {"Balance", 5, 0, 4095},
}};

inline constexpr int kDacBalanceRow = 3;

/// Which rows a card of commandSet has; the balance row only when the amplifier has the
/// balance option. Command sets that are not amplifiers have no row at all.
std::array<bool, kDacRowCount> DacRowsEnabled(std::int16_t commandSet, bool hasBalance);

/// What a write of value to row sets, as a refusal names it: "Balance = 4095".
std::string DacWriteText(int row, int value);

}  // namespace panel::dialogs
