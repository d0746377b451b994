// The completion protocol on the model's own clock: reply first, then the service request;
// the serial poll's RQS and in-progress bits; slow commands; device clear; and messages of
// any bytes, which never crash the instrument and never grow its memory.
#include <gtest/gtest.h>


#include "bench.h"
#include "random_messages.h"

namespace {

using namespace std::chrono_literals;
using simtest::Bench;

TEST(Completion, CommandRequestsServiceAtOnceAndThePollTakesTheRequest) {
  Bench bench;
  bench.rack.onMessage("S 1", bench.now);
  ASSERT_EQ(bench.rack.srqTime(bench.now), bench.now);
  EXPECT_EQ(bench.rack.onSerialPoll(bench.now), 0x40);
  EXPECT_EQ(bench.rack.srqTime(bench.now), std::nullopt);
  EXPECT_EQ(bench.rack.onSerialPoll(bench.now), 0x00);
  bench.rack.onMessage("S 5", bench.now);
  EXPECT_EQ(bench.rack.onSerialPoll(bench.now), 0x44);
  EXPECT_EQ(bench.rack.onSerialPoll(bench.now), 0x04) << "the error bits stay until the next command";
}

TEST(Completion, QueryRequestsServiceOnlyAfterItsReplyIsRead) {
  Bench bench;
  bench.rack.onMessage("Q2", bench.now);
  EXPECT_EQ(bench.rack.srqTime(bench.now), std::nullopt);
  // The polled query polls before it reads: that poll sees no request and takes none.
  EXPECT_EQ(bench.rack.onSerialPoll(bench.now) & 0x40, 0);
  std::uint8_t part[20];
  bool eoi = true;
  EXPECT_EQ(bench.rack.onTalk(part, eoi, bench.now), 20u);
  EXPECT_FALSE(eoi);
  EXPECT_EQ(bench.rack.srqTime(bench.now), std::nullopt);
  EXPECT_EQ(bench.rack.onTalk(part, eoi, bench.now), 12u);
  EXPECT_TRUE(eoi);
  EXPECT_EQ(bench.rack.srqTime(bench.now), bench.now);
  EXPECT_EQ(bench.rack.onSerialPoll(bench.now), 0x40);
  EXPECT_EQ(bench.rack.onTalk(part, eoi, bench.now), 0u) << "nothing more to say";
}

TEST(Completion, NewMessageDropsAnUnreadReply) {
  Bench bench;
  bench.rack.onMessage("Q0", bench.now);
  const auto e = bench.send("S 1");
  EXPECT_EQ(e.reply, "");
  EXPECT_EQ(e.status, 0x40);
}

struct SlowCase {
  const char* command;
  std::chrono::milliseconds duration;
};

class Slow : public ::testing::TestWithParam<SlowCase> {};

TEST_P(Slow, ReportsInProgressThenRequestsServiceAtItsEnd) {
  Bench bench;
  bench.rack.setDurations(30ms, 20ms);
  bench.rack.onMessage("S 1", bench.now);
  bench.rack.onSerialPoll(bench.now);
  const auto start = bench.now;
  bench.rack.onMessage(GetParam().command, start);
  ASSERT_EQ(bench.rack.srqTime(start), start + GetParam().duration);
  EXPECT_EQ(bench.rack.onSerialPoll(start + 5ms), 0x80);
  bench.rack.onMessage("G?", start + 6ms);
  EXPECT_EQ(bench.rack.onSerialPoll(start + 7ms), 0x80) << "a message while busy is refused";
  EXPECT_EQ(bench.rack.onSerialPoll(start + GetParam().duration), 0x41);
}

INSTANTIATE_TEST_SUITE_P(Zeroing, Slow, ::testing::Values(
    SlowCase{"B1", 30ms}, SlowCase{"B2", 20ms}, SlowCase{"C1A1", 20ms},
    SlowCase{">00000292", 20ms}, SlowCase{">00000293", 30ms}));

TEST(Slow, GainChangeWithAutoZeroEnabledTakesTheAutoZerosTime) {
  Bench bench;
  bench.rack.setDurations(30ms, 20ms);
  for (const auto& [slot, busy] : {std::pair{4, 20ms}, std::pair{1, 0ms}}) {
    bench.setUp({"S " + std::to_string(slot)});
    bench.rack.onMessage("G 10", bench.now);
    EXPECT_EQ(bench.rack.srqTime(bench.now), bench.now + busy) << "auto-zero is enabled on slot 4 only";
    bench.now += busy;
    EXPECT_EQ(bench.rack.onSerialPoll(bench.now), 0x40);
  }
}

TEST(DeviceClear, DropsReplyRequestAndCommandInProgress) {
  Bench bench;
  bench.setUp({"S 1"});
  bench.rack.onMessage("B1", bench.now);
  bench.rack.onDeviceClear(bench.now);
  EXPECT_EQ(bench.rack.srqTime(bench.now), std::nullopt);
  EXPECT_EQ(bench.rack.onSerialPoll(bench.now), 0x00);
  EXPECT_EQ(bench.send("Q0").status, 0x40) << "accepts the next message at once";
  bench.rack.onMessage("Q0", bench.now);
  bench.rack.onDeviceClear(bench.now);
  EXPECT_EQ(bench.readAll(), "");
}

// The controller's side in any order: random and bent messages, reads of any size (also
// none), polls at any moment, device clears, time passing. The request and the RQS bit only
// ever come together, a read never gets more than it asked for or more than one reply.
TEST(Robustness, AnyMessagesAndAnyOrderOfReadsPollsAndClears) {
  Bench bench;
  simtest::MessageSource source(4711);
  std::uint8_t buf[300];
  std::size_t replyBytes = 0;
  for (int i = 0; i < 4000; ++i) {
    bench.now += std::chrono::milliseconds(source.below(30));
    switch (source.below(6)) {
      case 0:
      case 1:
        bench.rack.onMessage(source.next(), bench.now);
        replyBytes = 0;
        break;
      case 2: {
        const std::size_t want = source.below(sizeof buf);
        bool eoi = false;
        const std::size_t n = bench.rack.onTalk(std::span(buf, want), eoi, bench.now);
        ASSERT_LE(n, want);
        ASSERT_FALSE(eoi && n == 0) << "EOI comes with a byte";
        replyBytes += n;
        ASSERT_LE(replyBytes, 256u);
        break;
      }
      case 3:
      case 4: {
        const auto when = bench.rack.srqTime(bench.now);
        const std::uint8_t stb = bench.rack.onSerialPoll(bench.now);
        ASSERT_EQ((stb & 0x40) != 0, when && *when <= bench.now) << "RQS exactly when service is requested";
        if (stb & 0x40) {
          ASSERT_EQ(stb & 0x80, 0);
          ASSERT_EQ(bench.rack.srqTime(bench.now), std::nullopt) << "the poll takes the request";
        }
        break;
      }
      default:
        bench.rack.onDeviceClear(bench.now);
        ASSERT_EQ(bench.rack.srqTime(bench.now), std::nullopt);
        ASSERT_EQ(bench.readAll(), "");
        break;
    }
  }
}

TEST(Reset, RestoresThePowerOnStateAndItsNoise) {
  Bench bench;
  bench.setUp({"S 1"});
  const auto first = bench.samples(32);
  bench.setUp({"G 5", "C2VC", "X 0.1"});
  bench.rack.reset();
  EXPECT_EQ(bench.rack.selectedSlot(), 1) << "the lowest occupied slot is selected at power-on";
  EXPECT_EQ(bench.send("G?").reply, " 100.000");
  EXPECT_EQ(bench.samples(32), first);
  bench.rack.reset(99);
  EXPECT_NE(bench.samples(32), first) << "another seed, other noise";
}

}  // namespace
