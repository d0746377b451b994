// The transport against the scripted board: completion check, polling cycles, time-out,
// reply termination, addressing and the buffer limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command_cases.h"
#include "fake_board.h"
#include "gpib.h"
#include "kx81cal.h"

namespace {

using kxtest::Board;
using kxtest::Routine;

class Transport : public ::testing::Test {
 protected:
  kxtest::FakeBoardScope scope;
};

struct StatusCase {
  const char* name;
  std::vector<int> statusBytes;
  std::int32_t expected;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class CompletionStatus : public Transport, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CompletionStatus, PacksTheStatusByteLessRqs) {
  for (int s : GetParam().statusBytes) Board().statusBytes.push_back(s);
  EXPECT_EQ(kx81::GPIBSend("B2"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    StatusBytes, CompletionStatus,
    ::testing::Values(StatusCase{"Done", {0x40}, 0}, StatusCase{"InvalidCommand", {0x42}, 0x00020040},
                      StatusCase{"InProgress", {0xC0}, 0x00800040}, StatusCase{"AutoZero", {0x50}, 0x00100040},
                      StatusCase{"AllErrorBits", {0x7f}, 0x003f0040},
                      // A first poll without RQS, a second with it: same cycle.
                      StatusCase{"SecondPoll", {0x00, 0x44}, 0x00040040}),
    kxtest::CaseName());

TEST_F(Transport, SecondPollWithRqsCompletesInTheSameCycle) {
  Board().statusBytes = {0x80, 0x40};
  EXPECT_EQ(kx81::GPIBSend("B2"), 0);
  EXPECT_EQ(Board().Count(Routine::WaitSrq), 1u);
  EXPECT_EQ(Board().Count(Routine::ReadStatusByte), 2u);
}

TEST_F(Transport, TwoPollsWithoutRqsStartANewCycleWithAFreshWait) {
  Board().statusBytes = {0x80, 0x80, 0x00, 0x40};
  EXPECT_EQ(kx81::GPIBSend("B2"), 0);
  EXPECT_EQ(Board().Count(Routine::WaitSrq), 2u);
  EXPECT_EQ(Board().Count(Routine::ReadStatusByte), 4u);
}

TEST_F(Transport, NoRqsWithinTenSecondsIsAGpibFailureWithoutDriverError) {
  Board().statusBytes.assign(100000, 0x80);  // the instrument never finishes
  Board().tickStep = 1000;                   // each tick reading is a second later
  EXPECT_EQ(kx81::GPIBSend("B2"), 32);
  // Start reading at 1 s; cycles begin at 2..10 s (under 10 000 ms), the reading at 11 s
  // ends it: the first cycle plus nine more.
  EXPECT_EQ(Board().Count(Routine::WaitSrq), 10u);
}

TEST_F(Transport, TimeOutSurvivesTheTickWrapping) {
  // The start reading is 0xFFFFF3E8; the 32-bit count wraps between the fourth and the
  // fifth cycle. A deadline of start + 10000 would wrap to 6904 and end the check at once.
  Board().tick = 0xFFFFF000u;
  Board().tickStep = 1000;
  Board().statusBytes.assign(100, 0x00);
  EXPECT_EQ(kx81::GPIBSend("B2"), 32);
  EXPECT_EQ(Board().Count(Routine::WaitSrq), 10u);  // as far from a wrap: the first and nine more
}

TEST_F(Transport, FirstCycleRunsEvenWhenTheLimitHasPassedAtItsStart) {
  Board().tickStep = 60000;  // a stalled host: a minute between two tick readings
  Board().statusBytes = {0x00, 0x00, 0x44};
  EXPECT_EQ(kx81::GPIBSend("B2"), 32);
  EXPECT_EQ(Board().Count(Routine::WaitSrq), 1u);  // one whole cycle, then the limit
  EXPECT_EQ(Board().Count(Routine::ReadStatusByte), 2u);
  EXPECT_EQ(kx81::GPIBSend("B2"), 0x00040040);  // completes within its first cycle
}

TEST_F(Transport, WaitEndingWithoutServiceRequestIsAGpibFailure) {
  Board().srqStates = {0};
  EXPECT_EQ(kx81::GPIBSend("B2"), 32);
  EXPECT_EQ(Board().Count(Routine::ReadStatusByte), 0u);
}

struct FailureCase {
  const char* name;
  Routine routine;
  int skip;  // status reads that succeed first (0x00 without RQS)
  bool withReply;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DriverErrors : public Transport, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DriverErrors, CarryIberrInBits24To31) {
  const FailureCase& c = GetParam();
  for (int i = 0; i < c.skip; ++i) Board().statusBytes.push_back(0x00);
  Board().failures.push_back({c.routine, 14});
  char reply[16] = {};
  const std::int32_t code = c.withReply ? kx81::GPIBSendReceive("Q0", reply, 12) : kx81::GPIBSend("B2");
  EXPECT_EQ(code, 0x0E000020);
  EXPECT_EQ(kx81ResultOf(code), 32);
  EXPECT_EQ(kx81GpibErrOf(code), 14);
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, DriverErrors,
                         ::testing::Values(FailureCase{"Send", Routine::Send, 0, false},
                                           FailureCase{"SendOfAQuery", Routine::Send, 0, true},
                                           FailureCase{"Receive", Routine::Receive, 0, true},
                                           FailureCase{"WaitSrq", Routine::WaitSrq, 0, false},
                                           FailureCase{"FirstPoll", Routine::ReadStatusByte, 0, false},
                                           FailureCase{"SecondPoll", Routine::ReadStatusByte, 1, false}),
                         kxtest::CaseName());

TEST_F(Transport, FailedSendIsNotRepeatedAndNothingIsRead) {
  Board().failures.push_back({Routine::Send, 2});
  char reply[16] = {};
  EXPECT_EQ(kx81::GPIBSendReceive("Q0", reply, 12), 0x02000020);
  ASSERT_EQ(Board().calls.size(), 1u);
}

TEST_F(Transport, SendsTheTextWithLinefeedEndModeAndReceivesWithStopAtEoi) {
  char reply[16] = {};
  Board().Reply("KX8100 V3.02");
  ASSERT_EQ(kx81::GPIBSendReceive("Q0", reply, 12), 0);
  const auto& calls = Board().calls;
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].count, 2);
  EXPECT_EQ(calls[0].mode, 0x01);
  EXPECT_EQ(calls[1].count, 12);
  EXPECT_EQ(calls[1].mode, 0x0100);
  // The reply comes before the completion check.
  EXPECT_EQ(calls[2].routine, Routine::WaitSrq);
}

TEST_F(Transport, AShortReplyIsTerminatedAtLCountAndReportedAfterTheCompletionCheck) {
  char reply[16];
  std::memset(reply, 'x', sizeof reply);
  Board().Reply("12345");
  EXPECT_EQ(kx81::GPIBSendReceive("Q57", reply, 8), KX81_SHORT_REPLY);
  EXPECT_EQ(std::string(reply), "12345xxx");  // older bytes stay up to position 8
  // The service request of the command is still taken, so it cannot answer the next wait.
  EXPECT_EQ(Board().Count(Routine::WaitSrq), 1u);
  EXPECT_EQ(Board().Count(Routine::ReadStatusByte), 1u);
}

TEST_F(Transport, AnInstrumentErrorOutranksTheShortReplyItCameWith) {
  char reply[16] = {};
  Board().Reply("12");
  Board().statusBytes = {0x44};
  EXPECT_EQ(kx81::GPIBSendReceive("Q57", reply, 8), 0x00040040);
  Board().Reply("12");
  Board().srqStates = {0};
  EXPECT_EQ(kx81::GPIBSendReceive("Q57", reply, 8), 32);
}

TEST_F(Transport, TerminatorIsWrittenEvenWhenTheReadFails) {
  char reply[16];
  std::memset(reply, 'x', sizeof reply);
  Board().failures.push_back({Routine::Receive, 6});
  EXPECT_EQ(kx81::GPIBSendReceive("Q57", reply, 8), 0x06000020);
  EXPECT_EQ(reply[8], '\0');
}

TEST_F(Transport, WholeBufferAt256WithoutTerminator) {
  char reply[257];
  reply[256] = 'g';  // a guard byte past the buffer
  Board().Reply(std::string(256, 'r'));
  ASSERT_EQ(kx81::GPIBSendReceive("R1D128", reply, 256), 0);
  EXPECT_EQ(std::string(reply, 256), std::string(256, 'r'));
  EXPECT_EQ(reply[256], 'g');
}

TEST_F(Transport, OversizedRequestsAreRejectedWithoutTouchingTheBus) {
  char reply[300] = {};
  const std::string longText(256, 'S');
  EXPECT_EQ(kx81::GPIBSendReceive("Q0", reply, 257), KX81_BAD_ARGUMENT);
  EXPECT_EQ(kx81::GPIBSendReceive("Q0", reply, -1), KX81_BAD_ARGUMENT);
  EXPECT_EQ(kx81::GPIBSend(longText.c_str()), KX81_BAD_ARGUMENT);
  EXPECT_EQ(kx81::GPIBSend(longText.substr(1).c_str()), 0);  // 255 characters still go
  EXPECT_EQ(Board().Count(Routine::Send), 1u);
}

// Every call's board, and the address of every addressed call (WaitSRQ takes none).
void ExpectAddressed(int board, std::uint16_t address) {
  ASSERT_FALSE(Board().calls.empty());
  for (const auto& c : Board().calls) {
    EXPECT_EQ(c.board, board);
    if (c.routine != Routine::WaitSrq) {
      EXPECT_EQ(c.address, address);
    }
  }
  Board().calls.clear();
}

TEST_F(Transport, BoardZeroAddressZeroUntilSetAddress) {
  EXPECT_EQ(KX81DOAZRO(), 0);
  ExpectAddressed(0, 0);
  EXPECT_EQ(KX81SETADDRESS(1, 29), 0);
  EXPECT_TRUE(Board().calls.empty());  // no bus traffic
  EXPECT_EQ(KX81DOAZRO(), 0);
  ExpectAddressed(1, 29);
  EXPECT_EQ(KX81SETADDRESS(-7, 0x1234), 0);  // stored as given, whatever it is
  EXPECT_EQ(KX81DOAZRO(), 0);
  ExpectAddressed(-7, 0x1234);
}

}  // namespace
