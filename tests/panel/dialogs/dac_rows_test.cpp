#include "dialogs/dac_rows.h"

#include <gtest/gtest.h>

namespace panel::dialogs {
namespace {

struct RowCase {
  std::int16_t commandSet;
  bool balance;
  std::array<bool, kDacRowCount> rows;
};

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
                      RowCase{-1, true, {false, false, false, false}}));

}  // namespace
}  // namespace panel::dialogs
