// Service requests through the exported routines: a command raises SRQ, the serial poll
// returns the scripted status byte and clears the request, WaitSRQ gives up after the
// driver's time-out with result 0, TestSRQ tells at once whether a request stands.
#include <chrono>
#include <thread>

#include "bus_test_util.h"
#include "kxtest/scripted_bus.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;
using SrqTest = kxtest::ScriptedBusTest;

TEST_F(SrqTest, CommandRaisesSrqAndPollReturnsStatusThenClearsIt) {
  instrument->expect().status({0x42});
  SendText("G2");
  ASSERT_FALSE(Failed());

  EXPECT_EQ(WaitForSrq(), 1);
  EXPECT_FALSE(Failed());
  EXPECT_TRUE(ibsta & GPIB_SRQI);
  EXPECT_EQ(PollStatus(), 0x42);
  EXPECT_FALSE(Failed());

  // The poll took the request away: the next wait runs into the time-out.
  EXPECT_EQ(WaitForSrq(), 0);
  EXPECT_FALSE(Failed());
  EXPECT_TRUE(ibsta & GPIB_TIMO);
}

TEST_F(SrqTest, WaitWithoutAnyCommandTimesOutWithResultZero) {
  EXPECT_EQ(WaitForSrq(), 0);
  EXPECT_FALSE(Failed());
  EXPECT_EQ(instrument->messages().size(), 0u);
}

TEST_F(SrqTest, CommandWithoutServiceRequestLeavesWaitAtZero) {
  instrument->expect().noSrq();
  SendText("C2TR");
  EXPECT_EQ(WaitForSrq(), 0);
}

TEST_F(SrqTest, WaitSleepsUntilALaterRequestWithinTheTimeOut) {
  gpibdrv::simbus::SetTimeout(5s);
  instrument->expect().srqAfter(20ms);
  SendText("Z");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSrq(), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

// TestSRQ neither waits nor takes the request away: only the poll does.
TEST_F(SrqTest, TestSrqTellsAtOnceWhetherARequestStands) {
  gpibdrv::simbus::SetTimeout(5s);
  instrument->expect().status({0x42});
  ExpectTestSrqFollowsTheRequest("G2", 0x42);
}

TEST_F(SrqTest, TestSrqSaysNoUntilALaterRequestIsDue) {
  gpibdrv::simbus::SetTimeout(5s);
  instrument->expect().srqAfter(200ms);
  const auto sent = std::chrono::steady_clock::now();
  SendText("Z");
  EXPECT_EQ(TestForSrq(), 0);
  const auto giveUp = sent + 3s;
  while (TestForSrq() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(ibsta, GPIB_CMPL | GPIB_SRQI);
  EXPECT_GE(std::chrono::steady_clock::now() - sent, 200ms);
}

TEST_F(SrqTest, StatusBytesComeInTurnAndTheLastRepeats) {
  instrument->expect().status({0x80, 0x40});
  SendText("B");
  EXPECT_EQ(PollStatus(), 0x80);
  EXPECT_EQ(PollStatus(), 0x40);
  EXPECT_EQ(PollStatus(), 0x40);
}

TEST_F(SrqTest, KeptRequestStaysUntilTheLastStatusByteIsPolled) {
  instrument->expect().status({0x80, 0x80, 0x40}).keepSrq();
  SendText("B");
  for (const short expected : {0x80, 0x80, 0x40}) {
    EXPECT_EQ(WaitForSrq(), 1);
    EXPECT_EQ(PollStatus(), expected);
  }
  EXPECT_EQ(WaitForSrq(), 0);
}

TEST_F(SrqTest, DllWaitAndTestSrqReportIntoTheCallersVariables) {
  SendText("S1");
  for (const auto entry : {&DllWaitSRQ, &DllTestSRQ}) {
    short result = -1;
    std::int16_t sta = 0;
    std::int16_t err = -1;
    std::int32_t cnt = -1;
    entry(kBoard, &result, &sta, &err, &cnt);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(static_cast<std::uint16_t>(sta), GPIB_CMPL | GPIB_SRQI);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(cnt, 0);
  }
}

// A WaitSRQ in one thread must not keep another thread off the bus: the other thread's
// command is what raises the request the first one waits for.
TEST_F(SrqTest, WaitingThreadLetsAnotherThreadSendTheCommand) {
  gpibdrv::simbus::SetTimeout(5s);
  short result = -1;
  std::thread waiter([&result] { WaitSRQ(kBoard, &result); });
  std::this_thread::sleep_for(10ms);
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t cnt = 0;
  DllSend(kBoard, kAddress, "S1", 2, GPIB_NLend, &sta, &err, &cnt);
  waiter.join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(instrument->messages(), std::vector<std::string>{"S1"});
}

}  // namespace
