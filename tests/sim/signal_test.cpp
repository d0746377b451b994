// The signal model: readings that mean what the channel's settings say, clipped to the
// digitizer, zeroed by balance and auto-zero, repeatable by seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "bench.h"

namespace {

using simtest::Bench;

double Mean(const std::vector<int>& v) {
  return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

TEST(Vcal, ReadsTheSourceTimesAttenuatorTimesGain) {
  Bench bench;
  bench.setUp({"S 1", "C2VC", "G 10", "B2"});
  // 1 V x 0.1 x 10 = 1 V on a 10 V, 2048-count scale, offsets removed by the auto-zero.
  bench.setUp({"X 0.1"});
  EXPECT_NEAR(Mean(bench.samples(64)), 204.8, 1.0);
  bench.setUp({"X 0.01"});
  EXPECT_NEAR(Mean(bench.samples(64)), 20.48, 1.0);
  bench.setUp({"G 100"});
  EXPECT_NEAR(Mean(bench.samples(64)), 204.8 + 150e-6 * 90 / 10 * 2048, 1.0)
      << "the amplifier offset grows with the gain until the next auto-zero";
  bench.setUp({"B2"});
  EXPECT_NEAR(Mean(bench.samples(64)), 204.8, 1.0);
}

struct DigitizerCase {
  int slot;
  int lo;
  int hi;
  int step;
};

class Digitizer : public ::testing::TestWithParam<DigitizerCase> {};

TEST_P(Digitizer, ClipsToItsRangeInItsSteps) {
  Bench bench;
  const auto& c = GetParam();
  bench.setUp({"S " + std::to_string(c.slot), "C2VC", "G 1000"});
  const auto high = bench.samples(16);
  for (int v : high) EXPECT_EQ(v, c.hi);
  bench.amp(c.slot).signal.vcalVolts = -1.0;
  const auto low = bench.samples(16);
  for (int v : low) EXPECT_EQ(v, c.lo);
  bench.amp(c.slot).signal.vcalVolts = 0.3;
  bench.setUp({"G 10", "X 0.1"});
  for (int v : bench.samples(64)) {
    EXPECT_EQ(v % c.step, 0);
    EXPECT_GT(v, c.lo);
    EXPECT_LT(v, c.hi);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, Digitizer, ::testing::Values(
    DigitizerCase{1, -2048, 2047, 1},      // 12-bit, right-justified
    DigitizerCase{3, -32768, 32767, 1},    // 16-bit
    DigitizerCase{4, -32768, 32752, 16},   // 12-bit, left-justified
    DigitizerCase{6, -2048, 2047, 1}));    // channel control

TEST(Bridge, FollowsExcitationAndBalanceNullsIt) {
  Bench bench;
  bench.setUp({"S 1", "G 500", "B2"});
  // 5 V x (0.4 + 0.8 mV/V) x 500 = 3 V: about 614 counts, varying slowly with the load.
  const double loaded = Mean(bench.samples(32));
  EXPECT_NEAR(loaded, 614, 40);
  bench.setUp({"V 2.5"});
  EXPECT_NEAR(Mean(bench.samples(32)), loaded / 2, 25) << "proportional to the excitation";
  bench.setUp({"B1"});
  EXPECT_NEAR(Mean(bench.samples(32)), 0, 6);
  bench.setUp({"C1B0"});
  EXPECT_NEAR(Mean(bench.samples(32)), loaded / 2, 25) << "balance disabled, its DAC no longer applies";
  bench.setUp({"C1E0"});
  EXPECT_NEAR(Mean(bench.samples(32)), 0, 3) << "no excitation, no bridge signal";
}

TEST(Calibration, ShuntAndMonitorInputsGiveTheirSteps) {
  Bench bench;
  bench.setUp({"S 1", "G 100", "B2"});
  const double tr = Mean(bench.samples(16));
  bench.setUp({"C2S1"});
  // 5 V x 350 / (4 x 100350) = 4.36 mV on top of the bridge, x 100 = 0.436 V = 89 counts.
  EXPECT_NEAR(Mean(bench.samples(16)) - tr, 89.3, 3);
  bench.setUp({"C2R1"});
  EXPECT_NEAR(Mean(bench.samples(16)), 5.0 * 350 / (4 * 59350.0) * 100 / 10 * 2048, 3) << "R1 alone";
  bench.setUp({"G 1", "B2", "C2MV"});
  EXPECT_NEAR(Mean(bench.samples(16)), 0.5 / 10 * 2048, 2) << "monitor: a tenth of the excitation";
  bench.setUp({"C1S0", "C2MX"});
  EXPECT_NEAR(Mean(bench.samples(16)), 0.5 * 350 / 354 / 10 * 2048, 2) << "lead drop without remote sense";
  bench.setUp({"I 10", "C2MI"});
  EXPECT_NEAR(Mean(bench.samples(16)), 1.0 / 10 * 2048, 2);
}

TEST(Zcal, ShortsTheInputSoOnlyTheOffsetRemains) {
  Bench bench;
  bench.setUp({"S 1", "G 1000", "C1Z1"});
  EXPECT_NEAR(Mean(bench.samples(16)), (150e-6 * 1000 + 0.012) / 10 * 2048, 3);
  bench.setUp({"B2"});
  EXPECT_NEAR(Mean(bench.samples(16)), 0, 2);
}

TEST(Blocks, AreConsecutiveSamplesOfOneSignal) {
  Bench bench;
  bench.setUp({"S 3", "G 1000"});
  const auto samples = bench.samples(128);
  bench.rack.reset();
  bench.setUp({"S 3", "G 1000"});
  std::vector<int> one;
  for (int i = 0; i < 128; ++i) one.push_back(bench.samples(1).at(0));
  EXPECT_EQ(samples, one);
  EXPECT_GT(*std::max_element(samples.begin(), samples.end()), *std::min_element(samples.begin(), samples.end()))
      << "noise makes the samples differ";
}

}  // namespace
