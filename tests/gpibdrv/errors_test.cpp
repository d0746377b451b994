// Calls the driver refuses before they reach the bus (bad board, null buffers, negative
// counts, unknown modes) and faults a test forces with simbus::InjectError.
#include <array>
#include <functional>

#include "bus_test_util.h"
#include "kxtest/scripted_bus.h"

namespace {

using namespace gpibdrv_test;
using gpibdrv::simbus::Routine;

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct BadCall {
  const char* name;
  std::function<void()> call;
  int iberr;
};

// These stand at namespace scope because the captureless lambdas in the tables use them, and those
// run long after the tables are built.
const Addr4882_t kList[] = {kAddress, GPIB_NOADDR};
Addr4882_t gFound[2];
char gBuffer[8];
short gValue;

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class BadArgumentTest : public kxtest::ScriptedBusTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadArgumentTest, RefusedWithErrAndNothingReachesTheInstrument) {
  instrument->expect().reply("XY");
  // Cleared first, so that an ERR bit seen afterwards can only come from the call under test.
  ibsta = 0;
  GetParam().call();
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GetParam().iberr);
  EXPECT_EQ(ibcntl, 0);
  EXPECT_TRUE(instrument->messages().empty());
}

// Most rows break one argument and keep the others valid, so the expected code points at that
// argument. The two Dll rows also pass null outcome pointers: the refusal then has to show in the
// globals, which is where the test looks. In the last row the null buffer with a count of 1 is
// enough for GPIB_EARG, as in SendNullBuffer.
INSTANTIATE_TEST_SUITE_P(
    Calls, BadArgumentTest,
    ::testing::Values(
        BadCall{"NegativeBoard", [] { Send(-1, kAddress, "S1", 2, GPIB_NLend); }, GPIB_ENEB},
        BadCall{"BoardSixteen", [] { Send(16, kAddress, "S1", 2, GPIB_NLend); }, GPIB_ENEB},
        BadCall{"WaitOnBadBoard", [] { WaitSRQ(99, &gValue); }, GPIB_ENEB},
        BadCall{"TestOnBadBoard", [] { TestSRQ(16, &gValue); }, GPIB_ENEB},
        BadCall{"IfcOnBadBoard", [] { SendIFC(-3); }, GPIB_ENEB},
        BadCall{"SendNullBuffer", [] { Send(kBoard, kAddress, nullptr, 2, GPIB_NLend); }, GPIB_EARG},
        BadCall{"SendNegativeCount", [] { Send(kBoard, kAddress, "S1", -1, GPIB_NLend); }, GPIB_EARG},
        BadCall{"SendUnknownEndMode", [] { Send(kBoard, kAddress, "S1", 2, 7); }, GPIB_EARG},
        BadCall{"SendAddressAbove30", [] { Send(kBoard, 31, "S1", 2, GPIB_NLend); }, GPIB_EARG},
        BadCall{"ReceiveNullBuffer", [] { Receive(kBoard, kAddress, nullptr, 4, GPIB_STOPend); }, GPIB_EARG},
        BadCall{"ReceiveNegativeCount", [] { Receive(kBoard, kAddress, gBuffer, -5, GPIB_STOPend); }, GPIB_EARG},
        BadCall{"ReceiveUnknownTermination", [] { Receive(kBoard, kAddress, gBuffer, 4, 0x0200); }, GPIB_EARG},
        BadCall{"StatusByteNullResult", [] { ReadStatusByte(kBoard, kAddress, nullptr); }, GPIB_EARG},
        BadCall{"WaitNullResult", [] { WaitSRQ(kBoard, nullptr); }, GPIB_EARG},
        BadCall{"TestNullResult", [] { TestSRQ(kBoard, nullptr); }, GPIB_EARG},
        BadCall{"DllTestNullResult", [] { DllTestSRQ(kBoard, nullptr, nullptr, nullptr, nullptr); }, GPIB_EARG},
        BadCall{"FindNullList", [] { FindLstn(kBoard, nullptr, gFound, 1); }, GPIB_EARG},
        BadCall{"FindNullResults", [] { FindLstn(kBoard, kList, nullptr, 1); }, GPIB_EARG},
        BadCall{"FindNegativeLimit", [] { FindLstn(kBoard, kList, gFound, -1); }, GPIB_EARG},
        BadCall{"DllSendNullOutcomePointers",
                [] { DllSend(kBoard, kAddress, nullptr, 1, GPIB_NLend, nullptr, nullptr, nullptr); }, GPIB_EARG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NullBufferTest, NullBufferWithZeroCountIsAnEmptyTransfer) {
  kxtest::ScopedInstrument instrument;
  Send(kBoard, kAddress, nullptr, 0, GPIB_NLend);
  EXPECT_FALSE(Failed());
  // One empty message, not none: GPIB_NLend still ends the message when there are no bytes before
  // it.
  EXPECT_EQ(instrument->messages(), std::vector<std::string>{""});
  Receive(kBoard, kAddress, nullptr, 0, GPIB_STOPend);
  EXPECT_FALSE(Failed());
}

// GPIB_ERR is 0x8000, which in a 16-bit signed status is the sign bit: 0x8000 alone reads as
// -32768. The global ibsta is wider and keeps the bit as a positive value, so the two are checked
// differently.
TEST(DllOutcomeTest, ErrArrivesInTheSignBitOfTheCallersStatus) {
  kxtest::ScopedInstrument instrument;
  std::int16_t sta = 0;
  std::int16_t err = 0;
  // Starts at -1 so that the 0 expected below proves the call wrote it.
  std::int32_t cnt = -1;
  DllSend(kBoard, 5, "S1", 2, GPIB_NLend, &sta, &err, &cnt);
  EXPECT_LT(sta, 0);
  EXPECT_EQ(static_cast<std::uint16_t>(sta) & GPIB_ERR, GPIB_ERR);
  EXPECT_EQ(err, GPIB_ENOL);
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(ibsta & GPIB_ERR, GPIB_ERR);
}

// The call must run the routine it is paired with; otherwise the injected error stays pending and
// the call succeeds where a failure is expected.
struct Injected {
  Routine routine;
  std::function<void()> call;
};

// Every routine, called the way a caller would on a healthy bus.
const std::array<Injected, 8> kRoutines = {{
    {Routine::Send, [] { SendText("S1"); }},
    {Routine::Receive, [] { Receive(kBoard, kAddress, gBuffer, 2, GPIB_STOPend); }},
    {Routine::ReadStatusByte, [] { ReadStatusByte(kBoard, kAddress, &gValue); }},
    {Routine::WaitSRQ, [] { WaitSRQ(kBoard, &gValue); }},
    {Routine::DevClear, [] { DevClear(kBoard, kAddress); }},
    {Routine::FindLstn, [] { FindLstn(kBoard, kList, gFound, 1); }},
    {Routine::SendIFC, [] { SendIFC(kBoard); }},
    {Routine::TestSRQ, [] { TestSRQ(kBoard, &gValue); }},
}};

TEST(InjectErrorTest, EachRoutineFailsAsOftenAsAskedThenWorksAgain) {
  for (const Injected& target : kRoutines) {
    // A new instrument for each routine keeps replies and requests of one round out of the next.
    // Creating it also drops pending injections, so InjectError has to come after it.
    kxtest::ScopedInstrument instrument;
    instrument->expect().reply("OK");
    instrument->expect().reply("OK");
    instrument->expect().reply("OK");
    // Leaves a reply waiting, so that Receive has something to read once its two failures are used
    // up; without it the third call would time out and count as failed.
    SendText("Q?");
    gpibdrv::simbus::InjectError(target.routine, GPIB_EBUS, 2);
    // With a count of 2, attempts 0 and 1 fail and the third call, after the loop, goes through.
    for (int attempt = 0; attempt < 2; ++attempt) {
      target.call();
      EXPECT_TRUE(Failed()) << static_cast<int>(target.routine);
      EXPECT_EQ(iberr, GPIB_EBUS) << static_cast<int>(target.routine);
    }
    target.call();
    EXPECT_FALSE(Failed()) << static_cast<int>(target.routine);
  }
}

TEST(InjectErrorTest, InjectedTimeOutCarriesTimo) {
  kxtest::ScopedInstrument instrument;
  // Without a count the error strikes once. It is bound to Receive, so the Send below neither
  // fails nor uses it up.
  gpibdrv::simbus::InjectError(Routine::Receive, GPIB_EABO);
  instrument->expect().reply("OK");
  SendText("Q?");
  EXPECT_EQ(ReceiveText(4), "");
  EXPECT_TRUE(ibsta & GPIB_TIMO);
  // The failed read took nothing from the instrument: the same reply arrives whole on the second
  // try.
  EXPECT_EQ(ReceiveText(4), "OK");
}

TEST(InjectErrorTest, ResetClearsPendingInjections) {
  // Injected before the instrument exists, the reverse of the tests above: creating the instrument
  // must discard all five, since a single one left would fail the SendIFC.
  gpibdrv::simbus::InjectError(Routine::SendIFC, GPIB_EBUS, 5);
  kxtest::ScopedInstrument instrument;
  SendIFC(kBoard);
  EXPECT_FALSE(Failed());
}

}  // namespace
