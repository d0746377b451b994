// Tick step and label format by span (strict bounds), and the ticks of concrete plots.
#include "data/axis_ticks.h"

#include <gtest/gtest.h>

#include <vector>

namespace panel::data {
namespace {

struct RowCase {
  double span;
  double step;
  int decimals;
};

class TickRowCase : public ::testing::TestWithParam<RowCase> {};

TEST_P(TickRowCase, StepAndFormat) {
  const RowCase& c = GetParam();
  const TickRow& row = ChooseTickRow(c.span);
  EXPECT_DOUBLE_EQ(row.step, c.step) << "span " << c.span;
  EXPECT_EQ(row.decimals, c.decimals) << "span " << c.span;
}

// For every bound: just below it takes its row, the bound itself takes the next row.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, TickRowCase,
    ::testing::Values(RowCase{0.0, 0.001, 3}, RowCase{0.0099, 0.001, 3},
                      RowCase{0.01, 0.005, 3}, RowCase{0.0499, 0.005, 3},
                      RowCase{0.05, 0.01, 3}, RowCase{0.0999, 0.01, 3},
                      RowCase{0.1, 0.025, 3}, RowCase{0.2499, 0.025, 3},
                      RowCase{0.25, 0.05, 3}, RowCase{0.4999, 0.05, 3},
                      RowCase{0.5, 0.1, 3}, RowCase{0.9999, 0.1, 3},
                      RowCase{1.0, 0.25, 3}, RowCase{2.4999, 0.25, 3},
                      RowCase{2.5, 0.5, 1}, RowCase{4.9999, 0.5, 1},
                      RowCase{5.0, 1.0, 0}, RowCase{9.9999, 1.0, 0},
                      RowCase{10.0, 2.0, 0}, RowCase{20.0, 2.0, 0}, RowCase{20.9999, 2.0, 0},
                      RowCase{21.0, 5.0, 0}, RowCase{50.0, 5.0, 0}, RowCase{50.9999, 5.0, 0},
                      RowCase{51.0, 10.0, 0}, RowCase{99.9999, 10.0, 0},
                      RowCase{100.0, 25.0, 0}, RowCase{320.0, 25.0, 0}));

std::vector<std::string> Texts(const std::vector<AxisTick>& ticks) {
  std::vector<std::string> texts;
  for (const AxisTick& t : ticks) texts.push_back(t.text);
  return texts;
}

TEST(AxisTicks, ConstantBlockAt1000On16BitTicksEveryMillivolt) {
  // 997..1003 counts is a span of about 0.0018 V.
  const PlotMapping m{{997, 1003}, 32768.0F, 300.0};
  const auto ticks = ComputeAxisTicks(m, 12);
  EXPECT_EQ(Texts(ticks),
            (std::vector<std::string>{"0.303 V", "0.304 V", "0.305 V", "0.306 V"}));
  // 0.305 V is 999.424 counts: 3.576 of the 6 counts below the top edge.
  EXPECT_EQ(ticks[2].y, 179);
  EXPECT_EQ(ticks[2].labelTop, 173);
  EXPECT_TRUE(ticks[2].showLabel);
  // The first tick lies below the bottom edge, its label starts outside the picture.
  EXPECT_GT(ticks[0].y, 300);
  EXPECT_FALSE(ticks[0].showLabel);
}

TEST(AxisTicks, NarrowestTwelveBitPlotHasNoNegativeZero) {
  const PlotMapping m{{-5, 5}, 2048.0F, 100.0};
  EXPECT_EQ(Texts(ComputeAxisTicks(m, 10)),
            (std::vector<std::string>{"-0.030 V", "-0.025 V", "-0.020 V", "-0.015 V", "-0.010 V",
                                      "-0.005 V", "0.000 V", "0.005 V", "0.010 V", "0.015 V",
                                      "0.020 V"}));
}

TEST(AxisTicks, HalfVoltStepsShowOneDecimal) {
  const PlotMapping m{{-300, 300}, 2048.0F, 100.0};
  EXPECT_EQ(Texts(ComputeAxisTicks(m, 10)),
            (std::vector<std::string>{"-2.0 V", "-1.5 V", "-1.0 V", "-0.5 V", "0.0 V", "0.5 V",
                                      "1.0 V"}));
}

TEST(AxisTicks, FullSixteenBitRangeTicksEveryTwoVolts) {
  const PlotMapping m{{-32768, 32767}, 32768.0F, 400.0};
  const auto ticks = ComputeAxisTicks(m, 10);
  EXPECT_EQ(Texts(ticks), (std::vector<std::string>{"-12 V", "-10 V", "-8 V", "-6 V", "-4 V",
                                                    "-2 V", "0 V", "2 V", "4 V", "6 V",
                                                    "8 V"}));
  EXPECT_EQ(ticks[1].y, 400);  // -10 V sits on the bottom edge
  EXPECT_EQ(ticks[6].y, 200);
}

TEST(AxisTicks, LabelsShowOnlyWhenTheirTopIsInside) {
  // 12-bit, 0..2047 counts, picture 100 rows: 0 V on the bottom row.
  const PlotMapping m{{0, 2047}, 2048.0F, 100.0};
  const auto ticks = ComputeAxisTicks(m, 10);
  for (const AxisTick& t : ticks) {
    EXPECT_EQ(t.labelTop, t.y - 5);
    EXPECT_EQ(t.showLabel, t.labelTop >= 0 && t.labelTop < 100) << t.text;
  }
  EXPECT_EQ(ticks.front().text, "-1 V");
  EXPECT_EQ(ticks.back().text, "9 V");
}

TEST(AxisTicks, NoTicksWithoutSpanOrScale) {
  EXPECT_TRUE(ComputeAxisTicks(PlotMapping{{0, 0}, 2048.0F, 100.0}, 10).empty());
  EXPECT_TRUE(ComputeAxisTicks(PlotMapping{{-80, 80}, 0.0F, 100.0}, 10).empty());
}

}  // namespace
}  // namespace panel::data
