// The instrument's errors as its status byte reports them: unknown commands, bad
// parameters, empty slots, cards of the wrong kind, options a card lacks, and the converter,
// auto-zero and excitation faults.
#include <gtest/gtest.h>

#include "bench.h"

namespace {

using simtest::Bench;

struct ErrorCase {
  int slot;
  std::vector<std::string> setUp;
  std::string command;
  std::uint8_t status;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << "S" << c.slot << " " << c.command; }

class StatusOf : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StatusOf, CommandIsTheInstrumentsVerdict) {
  Bench bench;
  const ErrorCase& c = GetParam();
  bench.setUp({"S " + std::to_string(c.slot)});
  for (const std::string& m : c.setUp) bench.send(m);
  const auto e = bench.send(c.command);
  EXPECT_TRUE(e.srq);
  EXPECT_EQ(e.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Language, StatusOf, ::testing::Values(
    ErrorCase{1, {}, "HELLO", 0x42},
    ErrorCase{1, {}, "g?", 0x42},
    ErrorCase{1, {}, "G?x", 0x42},
    ErrorCase{1, {}, "G abc", 0x42},
    ErrorCase{1, {}, "G 1.2.3", 0x42},
    ErrorCase{1, {}, "C1Q1", 0x42},
    ErrorCase{1, {}, "C1A", 0x42},
    ErrorCase{1, {}, "C1", 0x42},
    ErrorCase{1, {}, "S x", 0x42},
    ErrorCase{1, {}, "R1Dx", 0x42},
    ErrorCase{1, {}, "Q", 0x42},
    ErrorCase{1, {}, std::string(256, 'G'), 0x42},
    ErrorCase{1, {}, std::string("G\x01", 2), 0x42},
    ErrorCase{1, {}, std::string("\xff\xfe\x00", 3), 0x42},
    ErrorCase{1, {}, " ", 0x42}));

INSTANTIATE_TEST_SUITE_P(Parameters, StatusOf, ::testing::Values(
    ErrorCase{1, {}, "G 7", 0x44},
    ErrorCase{1, {}, "G-5", 0x44},
    ErrorCase{1, {}, "G* 0.5", 0x44},
    ErrorCase{1, {}, "G* 6000", 0x44},
    ErrorCase{1, {}, "F 50", 0x44},
    ErrorCase{1, {}, "V-5", 0x44},
    ErrorCase{1, {}, "I 3", 0x44},
    ErrorCase{1, {}, "X 0.5", 0x44},
    ErrorCase{1, {}, "C2XX", 0x44},
    ErrorCase{1, {}, "C1A2", 0x44},
    ErrorCase{1, {}, "C4X1 10", 0x44},
    ErrorCase{1, {}, "C4R1 -5", 0x44},
    ErrorCase{1, {}, "R1D0", 0x44},
    ErrorCase{1, {}, "R1D129", 0x44},
    ErrorCase{1, {}, "Q5 6", 0x44},
    ErrorCase{1, {}, "Q9", 0x44},
    ErrorCase{1, {}, "S 128", 0x44},
    ErrorCase{1, {}, "S 5", 0x44},
    ErrorCase{1, {"C1B0"}, "B1", 0x44}));

INSTANTIATE_TEST_SUITE_P(Options, StatusOf, ::testing::Values(
    ErrorCase{3, {}, "B1", 0x44},            // no balance
    ErrorCase{3, {}, "C1B1", 0x44},
    ErrorCase{3, {}, "C1A1Y0", 0x44},        // external auto-zero only
    ErrorCase{3, {}, "C1A1", 0x40},
    ErrorCase{3, {}, "I 1", 0x44},           // no current excitation table
    ErrorCase{4, {}, "I 1", 0x44},
    ErrorCase{17, {}, "C2VC", 0x44},         // no Vcal
    ErrorCase{17, {}, "X 0.1", 0x44},
    ErrorCase{17, {}, "C2S1", 0x40},
    ErrorCase{17, {}, "C4R1 100", 0x44},     // resistor R1 not fitted
    ErrorCase{17, {}, "C1S1", 0x44},
    ErrorCase{17, {}, "C1S0Z0B0", 0x40},     // switching off what is absent is harmless
    ErrorCase{6, {}, "C1A1B1Z1E1Y1S1", 0x40}));  // old style: every option

INSTANTIATE_TEST_SUITE_P(CardKinds, StatusOf, ::testing::Values(
    ErrorCase{9, {}, "G?", 0x42},
    ErrorCase{9, {}, "R1D1", 0x42},
    ErrorCase{12, {}, "C2TR", 0x42},
    ErrorCase{12, {}, "B2", 0x42},
    ErrorCase{9, {}, "Q57", 0x40},
    ErrorCase{1, {"S 5"}, "G?", 0x44},
    ErrorCase{1, {"S 5"}, "Q56", 0x44},
    ErrorCase{1, {"S 5"}, "Q0", 0x40}));

TEST(Faults, ConverterExcitationAndAutoZeroSetTheirBits) {
  Bench bench;
  bench.setUp({"S 1"});
  bench.amp(1).converterFault = true;
  const auto read = bench.send("R1D4");
  EXPECT_EQ(read.status, 0x48);
  EXPECT_EQ(read.reply, std::string("\x80\x00\x80\x00\x80\x00\x80\x00", 8));
  bench.amp(1).converterFault = false;

  bench.amp(1).excitationFault = true;
  bench.setUp({"C1E0"});
  EXPECT_EQ(bench.send("C1E1").status, 0x60);
  EXPECT_EQ(bench.send("V 10").status, 0x60);
  EXPECT_EQ(bench.send("B1").status, 0x60);

  // Slot 4 re-zeroes on every gain change; an offset beyond its range cannot be nulled.
  bench.setUp({"S 4"});
  EXPECT_EQ(bench.send("G 500").status, 0x40);
  bench.amp(4).signal.inputOffsetUv = 2000;
  EXPECT_EQ(bench.send("G 5000").status, 0x50);
  EXPECT_EQ(bench.send("B2").status, 0x50);
  EXPECT_EQ(bench.send("C2VC").status, 0x50) << "an input change re-zeroes too";
  EXPECT_EQ(bench.send("C1A0").status, 0x40);
  EXPECT_EQ(bench.send("C2TR").status, 0x40) << "no re-zero once auto-zero is off";
}

TEST(Balance, BeyondTheDacRangeReportsTheZeroingBit) {
  Bench bench;
  bench.setUp({"S 1"});
  bench.amp(1).signal.unbalanceMvPerV = 5.0;  // the DAC reaches about +-2 mV/V
  EXPECT_EQ(bench.send("B1").status, 0x50);
  EXPECT_EQ(bench.amp(1).dacs[3], 4095);
  bench.setUp({"C1E0"});
  EXPECT_EQ(bench.send("B1").status, 0x60) << "no balance without excitation";
}

}  // namespace
