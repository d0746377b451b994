#include "dialogs/dac_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace panel::dialogs {
namespace {

struct RowCase {
  std::int16_t commandSet;
  bool balance;
  std::array<bool, kDacRowCount> rows;
};

// "Set5", "Set5Balance", "SetMinus1Balance".
std::string CaseName(const ::testing::TestParamInfo<RowCase>& info) {
  const int set = info.param.commandSet;
  return "Set" + (set < 0 ? "Minus" + std::to_string(-set) : std::to_string(set)) +
         (info.param.balance ? "Balance" : "");
}

class DacRowsEnabledTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(DacRowsEnabledTest, RowsFollowCommandSetAndBalanceOption) {
  const RowCase& c = GetParam();
  EXPECT_EQ(DacRowsEnabled(c.commandSet, c.balance), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    CommandSets, DacRowsEnabledTest,
    ::testing::Values(RowCase{0, false, {true, false, true, false}},
                      RowCase{0, true, {true, false, true, true}},
                      RowCase{1, false, {true, false, true, false}},
                      RowCase{1, true, {true, false, true, true}},
                      RowCase{2, false, {true, true, true, false}},
                      RowCase{2, true, {true, true, true, true}},
                      RowCase{5, false, {true, false, false, false}},
                      RowCase{5, true, {true, false, false, true}},
                      RowCase{3, true, {false, false, false, false}},
                      RowCase{4, true, {false, false, false, false}},
                      RowCase{-1, true, {false, false, false, false}}),
    CaseName);

}  // namespace
}  // namespace panel::dialogs
