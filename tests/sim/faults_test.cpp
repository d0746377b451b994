// Injected faults on the model: withheld service requests, extra status bits, short and
// garbled replies, forced command-status words, the instrument switched off.
#include <gtest/gtest.h>

#include "bench.h"
#include "sim/faults.h"

namespace {

using simtest::Bench;
using simtest::Header;

struct PatternCase {
  const char* pattern;
  const char* message;
  bool matches;
};

class Pattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Pattern, MatchesTheWholeMessage) {
  EXPECT_EQ(sim::PatternMatches(GetParam().pattern, GetParam().message), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Wildcards, Pattern, ::testing::Values(
    PatternCase{"G*", "G 10", true}, PatternCase{"G*", "G", true}, PatternCase{"G*", "F 10", false},
    PatternCase{"G?", "G?", true}, PatternCase{"G?", "G+", true}, PatternCase{"G?", "G 1", false},
    PatternCase{"*94??", ">0000029403", true}, PatternCase{"*94??", ">000002940", false},
    PatternCase{"Q0", "Q0", true}, PatternCase{"Q0", "Q01", false}, PatternCase{"*", "", true},
    PatternCase{"a*b*c", "aXbYbZc", true}, PatternCase{"a*b*c", "aXbYbZ", false}));

TEST(Faults, WithheldServiceRequestsCountDown) {
  Bench bench;
  bench.rack.faults().suppressSrq(2);
  for (int i = 0; i < 2; ++i) {
    const auto e = bench.send("S 1");
    EXPECT_FALSE(e.srq);
    EXPECT_EQ(e.status, 0x00) << "completed, but nothing requested";
  }
  EXPECT_TRUE(bench.send("S 1").srq);
}

TEST(Faults, ExtraStatusBitsForMatchingCommands) {
  Bench bench;
  bench.rack.faults().addStatusBits({"G*", 0x10, 1});
  bench.rack.faults().addStatusBits({"F*", 0x01, sim::kForever});
  EXPECT_EQ(bench.send("G 10").status, 0x50);
  EXPECT_EQ(bench.send("G 10").status, 0x40) << "a counted rule is used up";
  EXPECT_EQ(bench.send("F 100").status, 0x41);
  EXPECT_EQ(bench.send("F 100").status, 0x41);
  bench.rack.faults().clear();
  EXPECT_EQ(bench.send("F 100").status, 0x40);
  // The in-progress bit as a fault: the completed command still reports it beside RQS.
  bench.rack.faults().addStatusBits({"S*", 0x80, 1});
  EXPECT_EQ(bench.send("S 1").status, 0xC0);
  EXPECT_EQ(bench.send("S 1").status, 0x40);
}

TEST(Faults, ShortAndGarbledReplies) {
  Bench bench;
  bench.rack.faults().addReplyFault({"Q0", sim::ReplyFault::Short, 3, 1});
  bench.rack.faults().addReplyFault({"Q56", sim::ReplyFault::Garbled, 1, 1});
  const auto shortened = bench.send("Q0");
  EXPECT_EQ(shortened.reply, "KX8");
  EXPECT_EQ(shortened.status, 0x40) << "the instrument does not know its reply was cut";
  const auto garbled = bench.send("Q56");
  ASSERT_EQ(garbled.reply.size(), 8u);
  const std::string clean = "8130-01 ";
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NE(garbled.reply[i], clean[i]) << i;
  EXPECT_EQ(bench.send("Q0").reply, "KX8100 V3.02");
}

TEST(Faults, ForcedCommandStatusForChosenOpcodes) {
  Bench bench;
  bench.rack.faults().addCommandStatus({0x94, 17, 0x0100, sim::kForever});
  bench.send(Header(false, 1, 0x94) + "03");
  EXPECT_EQ(bench.card(1).commandStatus, 0);
  bench.send(Header(false, 17, 0x94) + "03");
  EXPECT_EQ(bench.card(17).commandStatus, 0x0100);
  EXPECT_EQ(bench.send("S 17").status, 0x40);
  EXPECT_EQ(bench.send("G?").reply, " 10.0000") << "the primitive still ran";
}

TEST(Faults, SwitchedOffNobodyListens) {
  Bench bench;
  bench.rack.setPowered(false);
  EXPECT_FALSE(bench.rack.isListening());
  bench.rack.reset();
  EXPECT_TRUE(bench.rack.isListening()) << "the configuration says on";
}

}  // namespace
