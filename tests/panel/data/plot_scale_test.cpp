// Plot limits from a block's range, the converter scales and the row mapping.
#include "data/plot_scale.h"

#include <gtest/gtest.h>

namespace panel::data {
namespace {

constexpr float k12Bit = 2048.0F;
constexpr float k16Bit = 32768.0F;

TEST(FullScale, ByDigitizerType) {
  EXPECT_EQ(FullScaleForDigType(0), k12Bit);
  EXPECT_EQ(FullScaleForDigType(1), k12Bit);
  EXPECT_EQ(FullScaleForDigType(2), k16Bit);
  EXPECT_EQ(FullScaleForDigType(4), k16Bit);
  EXPECT_EQ(FullScaleForDigType(3), 0.0F);
  EXPECT_EQ(FullScaleForDigType(5), 0.0F);
  EXPECT_EQ(FullScaleForDigType(-1), 0.0F);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.51), 3);
  EXPECT_EQ(RoundHalfEven(-0.6), -1);
}

struct LimitsCase {
  const char* name;
  std::int16_t lo, hi;
  float fullScale;
  std::int16_t plotMin, plotMax;
};

class AdjustMinMaxCase : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(AdjustMinMaxCase, Limits) {
  const LimitsCase& c = GetParam();
  const PlotLimits l = AdjustMinMax(c.lo, c.hi, c.fullScale);
  EXPECT_EQ(l.iPlotMin, c.plotMin);
  EXPECT_EQ(l.iPlotMax, c.plotMax);
  EXPECT_LT(l.iPlotMin, l.iPlotMax);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, AdjustMinMaxCase,
    ::testing::Values(
        // margins: a tenth of the range, halves to even, 0 becomes 3
        LimitsCase{"Range5MarginIs3", 100, 105, k12Bit, 97, 108},
        LimitsCase{"Range15MarginIs2", 100, 115, k12Bit, 98, 117},
        LimitsCase{"Range25MarginIs2", 100, 125, k12Bit, 98, 127},
        LimitsCase{"Range35MarginIs4", 100, 135, k12Bit, 96, 139},
        LimitsCase{"Range1000MarginIs100", -500, 500, k16Bit, -600, 600},
        // constant blocks
        LimitsCase{"Const0On12Bit", 0, 0, k12Bit, -5, 5},
        LimitsCase{"Const0On16Bit", 0, 0, k16Bit, -80, 80},
        LimitsCase{"Const1000On12Bit", 1000, 1000, k12Bit, 997, 1003},
        LimitsCase{"Const1000On16Bit", 1000, 1000, k16Bit, 997, 1003},
        // the narrow rule uses strict bounds: ±6 counts (12-bit), ±96 (finer)
        LimitsCase{"12BitJustInside", -2, 2, k12Bit, -5, 5},
        LimitsCase{"12BitTopBelowBound", 0, 2, k12Bit, -5, 5},
        LimitsCase{"12BitTopReachesBound", 0, 3, k12Bit, -3, 6},
        LimitsCase{"12BitBottomReachesBound", -3, 0, k12Bit, -6, 3},
        LimitsCase{"16BitInside", 50, 90, k16Bit, -80, 80},
        LimitsCase{"16BitTopOnBound", 50, 91, k16Bit, -80, 80},
        LimitsCase{"16BitTopReachesBound", 50, 92, k16Bit, 46, 96},
        LimitsCase{"16BitBottomReachesBound", -92, -50, k16Bit, -96, -46},
        LimitsCase{"12BitRuleDoesNotApplyTo16Bit", 0, 4, k16Bit, -80, 80},
        LimitsCase{"NoScaleUsesTheFineRule", 0, 0, 0.0F, -80, 80},
        // converter limits
        LimitsCase{"FullRange", -32768, 32767, k16Bit, -32768, 32767},
        LimitsCase{"ConstAtMinimum", -32768, -32768, k16Bit, -32768, -32765},
        LimitsCase{"ConstAtMaximum", 32767, 32767, k16Bit, 32764, 32767},
        LimitsCase{"NearTop", 30000, 32767, k12Bit, 29723, 32767}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlotMapping, CountsMapBottomToTop) {
  const PlotMapping m{{-100, 100}, k16Bit, 200.0};
  EXPECT_DOUBLE_EQ(m.CountToY(-100), 200.0);
  EXPECT_DOUBLE_EQ(m.CountToY(100), 0.0);
  EXPECT_DOUBLE_EQ(m.CountToY(0), 100.0);
  EXPECT_DOUBLE_EQ(m.CountToY(50.5), 49.5);
}

TEST(PlotMapping, VoltsAgreeWithCounts) {
  const PlotMapping m{{997, 1003}, k16Bit, 300.0};
  const double volts = 10.0 * 1000 / k16Bit;
  EXPECT_NEAR(m.VoltsToY(volts), m.CountToY(1000), 1e-9);
  EXPECT_NEAR(m.VoltsToY(volts), 150.0, 1e-9);
}

TEST(PlotMapping, FullConverterRangeDoesNotOverflow) {
  const PlotMapping m{{-32768, 32767}, k16Bit, 65535.0};
  EXPECT_DOUBLE_EQ(m.CountToY(-32768), 65535.0);
  EXPECT_DOUBLE_EQ(m.CountToY(32767), 0.0);
}

TEST(PlotMapping, NoSpanOrNoScaleGivesZeroNotADivision) {
  const PlotMapping empty{{0, 0}, k12Bit, 200.0};
  EXPECT_FALSE(empty.HasSpan());
  EXPECT_EQ(empty.CountToY(5), 0.0);
  EXPECT_EQ(empty.VoltsToY(1.0), 0.0);
  const PlotMapping noScale{{-80, 80}, 0.0F, 200.0};
  EXPECT_EQ(noScale.VoltsToY(1.0), 0.0);
  EXPECT_DOUBLE_EQ(noScale.CountToY(0), 100.0);
}

}  // namespace
}  // namespace panel::data
