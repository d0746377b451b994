// What every command procedure shares: the instrument's command tables and the run of one
// transaction followed by its report.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/gpib_device.h"

namespace panel::commands {

/// Input modes 0..8: the command text and the code the "C2?" reply carries.
struct InputModeCode {
  std::string_view command;
  std::string_view reply;
};
inline constexpr std::array<InputModeCode, 9> kInputModes{{
    {"C2TR", "TR"}, {"C2VC", "VC"}, {"C2R1", "R1"}, {"C2R2", "R2"}, {"C2S1", "S1"},
    {"C2S2", "S2"}, {"C2MV", "MV"}, {"C2MI", "MI"}, {"C2MX", "MX"},
}};

/// Operating-mode switches 0..5: auto-zero enable, balance enable, zero calibration,
/// excitation mode, external auto-zero, remote sense.
inline constexpr std::array<std::string_view, 6> kOpModeSwitches{"C1A", "C1B", "C1Z",
                                                                 "C1E", "C1Y", "C1S"};
/// Auto-zero modes 0..2: on with the internal reference, on with the external one, off.
inline constexpr std::array<std::string_view, 3> kAzroModes{"C1A1Y0", "C1A1Y1", "C1A0"};
/// Calibration resistors 0..3: two calibration resistors, two shunts.
inline constexpr std::array<std::string_view, 4> kResistors{"C4R1", "C4R2", "C4S1", "C4S2"};
/// Reply characters of value tables 1..5; each entry is 8 characters.
inline constexpr std::array<std::int32_t, 5> kTableSizes{128, 64, 80, 80, 40};
inline constexpr std::int32_t kTableEntryWidth = 8;

/// The table row for a code, or nullopt when the code is outside the table.
template <typename Table>
std::optional<typename Table::value_type> Row(const Table& table, std::int16_t code) {
  if (code < 0 || static_cast<std::size_t>(code) >= table.size()) {
    return std::nullopt;
  }
  return table[static_cast<std::size_t>(code)];
}

/// Sends a command without reply and reports a failure (error 28000).
void Command(InstrumentLink& link, std::string_view text);
/// Sets reply to lCount blanks, runs the query and reports a failure (error 28000).
void Query(InstrumentLink& link, std::string_view text, std::string& reply, std::int32_t lCount);
/// Query for a reply of exactly lCount bytes (the samples): a reply that ends early is
/// reported as a failure too (ReportShortReply, error 28000), never decoded from blanks.
void QueryWhole(InstrumentLink& link, std::string_view text, std::string& reply, std::int32_t lCount);

}  // namespace panel::commands
