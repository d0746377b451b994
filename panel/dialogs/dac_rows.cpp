#include "dac_rows.h"

namespace panel::dialogs {

namespace {

// Rows present per command set, before the balance option is looked at: the 8120/8130
// cards (sets 0 and 1) have no coarse offset, the 8112 (set 5) only the fine offset.
struct CommandSetRows {
  std::int16_t commandSet;
  std::array<bool, kDacRowCount> rows;
};

constexpr std::array<CommandSetRows, 4> kRowsByCommandSet{{
    {0, {true, false, true, true}},
    {1, {true, false, true, true}},
    {2, {true, true, true, true}},
    {5, {true, false, false, true}},
}};

}  // namespace

std::array<bool, kDacRowCount> DacRowsEnabled(std::int16_t commandSet, bool hasBalance) {
  for (const CommandSetRows& entry : kRowsByCommandSet) {
    if (entry.commandSet == commandSet) {
      std::array<bool, kDacRowCount> rows = entry.rows;
      rows[kDacBalanceRow] = rows[kDacBalanceRow] && hasBalance;
      return rows;
    }
  }
  return {false, false, false, false};
}

std::string DacWriteText(int row, int value) {
  return std::string(kDacRows[static_cast<std::size_t>(row)].caption) + " = " + std::to_string(value);
}

}  // namespace panel::dialogs
