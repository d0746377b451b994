// Who answers on the bus: no listener at an address, the listener search, device clear, and
// a board that has lost the controller-in-charge role until an interface clear.
#include <array>
#include <functional>

#include "bus_test_util.h"
#include "kxtest/scripted_bus.h"

namespace {

using namespace gpibdrv_test;
using AddressingTest = kxtest::ScriptedBusTest;

// Has to stay a valid address other than kAddress: 31, for instance, would be refused with
// GPIB_EARG and never get as far as GPIB_ENOL.
constexpr Addr4882_t kNobody = 5;

TEST_F(AddressingTest, SendToAnAddressWithoutListenerGivesEnol) {
  SendText("S1", GPIB_NLend, kNobody);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_ENOL);
  EXPECT_EQ(ibcntl, 0);
  DevClear(kBoard, kNobody);
  EXPECT_EQ(iberr, GPIB_ENOL);
  EXPECT_TRUE(instrument->messages().empty());
}

TEST_F(AddressingTest, SwitchedOffInstrumentDoesNotListen) {
  instrument->setListening(false);
  SendText("S1");
  EXPECT_EQ(iberr, GPIB_ENOL);
  instrument->setListening(true);
  SendText("S1");
  EXPECT_FALSE(Failed());
}

TEST_F(AddressingTest, FindLstnListsTheAddressesThatAnswer) {
  // The list ends at GPIB_NOADDR and the limit of 3 leaves room for each candidate. Answers are
  // packed from the front: kAddress is second in the list but lands in found[0].
  const std::array<Addr4882_t, 4> candidates = {kNobody, kAddress, 7, GPIB_NOADDR};
  std::array<Addr4882_t, 4> found = {0, 0, 0, 0};
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t cnt = 0;
  DllFindLstn(kBoard, candidates.data(), found.data(), 3, &sta, &err, &cnt);
  EXPECT_EQ(sta & static_cast<std::int16_t>(GPIB_ERR), 0);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(found[0], kAddress);
  EXPECT_EQ(found[1], 0);

  instrument->setListening(false);
  // found still holds kAddress from the search above, so the count in ibcntl is what tells that
  // nobody answered.
  FindLstn(kBoard, candidates.data(), found.data(), 3);
  EXPECT_FALSE(Failed());
  EXPECT_EQ(ibcntl, 0);
}

TEST_F(AddressingTest, FindLstnWithMoreListenersThanRoomGivesEtab) {
  const std::array<Addr4882_t, 2> candidates = {kAddress, GPIB_NOADDR};
  Addr4882_t found = 0;
  // One listener against a limit of 0 is the smallest overflow.
  FindLstn(kBoard, candidates.data(), &found, 0);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_ETAB);
}

TEST_F(AddressingTest, DeviceClearDropsTheReplyAndTheRequest) {
  instrument->expect().reply("ABC");
  SendText("Q?");
  DevClear(kBoard, kAddress);
  EXPECT_FALSE(Failed());
  EXPECT_EQ(instrument->deviceClears(), 1);
  EXPECT_EQ(WaitForSrq(), 0);
  // Room for 8 bytes, so a surviving "ABC" would arrive whole; instead the read runs into the
  // time-out and reports GPIB_EABO.
  EXPECT_EQ(ReceiveText(8), "");
  EXPECT_EQ(iberr, GPIB_EABO);
}

TEST_F(AddressingTest, DeviceClearAbandonsAnUnfinishedMessage) {
  // GPIB_NULLend leaves the message open after "G". Without the clear, the next send would
  // continue it and the instrument would see "GS1".
  SendText("G", GPIB_NULLend);
  DevClear(kBoard, kAddress);
  SendText("S1");
  EXPECT_EQ(instrument->messages(), std::vector<std::string>{"S1"});
}

// Every routine that addresses a device fails with ECIC while the board is not in charge.
TEST_F(AddressingTest, BoardNotInChargeGivesEcicUntilSendIfc) {
  const std::array<Addr4882_t, 2> candidates = {kAddress, GPIB_NOADDR};
  Addr4882_t found = 0;
  short value = 0;
  char buffer[4] = {};
  // The lambdas that take results refer to the locals above, so the array must not outlive this
  // test.
  const std::array<std::function<void()>, 5> addressed = {
      [] { SendText("S1"); },
      [&] { Receive(kBoard, kAddress, buffer, sizeof buffer, GPIB_STOPend); },
      [&] { ReadStatusByte(kBoard, kAddress, &value); },
      [] { DevClear(kBoard, kAddress); },
      [&] { FindLstn(kBoard, candidates.data(), &found, 1); },
  };
  // Lost once for the whole loop: none of the five calls may bring the role back, or the ones
  // after it would succeed.
  gpibdrv::simbus::SetControllerInCharge(kBoard, false);
  for (std::size_t i = 0; i < addressed.size(); ++i) {
    addressed[i]();
    EXPECT_TRUE(Failed()) << "routine " << i;
    EXPECT_EQ(iberr, GPIB_ECIC) << "routine " << i;
  }
  EXPECT_TRUE(instrument->messages().empty());

  std::int16_t sta = 0;
  std::int16_t err = -1;
  std::int32_t cnt = -1;
  DllSendIFC(kBoard, &sta, &err, &cnt);
  EXPECT_EQ(sta & static_cast<std::int16_t>(GPIB_ERR), 0);
  FindLstn(kBoard, candidates.data(), &found, 1);
  EXPECT_FALSE(Failed());
  EXPECT_EQ(found, kAddress);
  SendText("S1");
  EXPECT_FALSE(Failed());
}

TEST_F(AddressingTest, OtherBoardsAreEmpty) {
  // Board 1 is a valid number, so the answer is GPIB_ENOL, not the GPIB_ENEB of a bad board.
  // SendText is tied to kBoard and can't be used here.
  Send(1, kAddress, "S1", 2, GPIB_NLend);
  EXPECT_EQ(iberr, GPIB_ENOL);
}

}  // namespace
