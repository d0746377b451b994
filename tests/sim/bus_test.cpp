// The simulated rack through the real board driver: the controller's transactions as the
// driver's C routines run them, on the driver's own clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#include "sim/default_rack.h"
#include "sim/rack.h"

namespace {

using namespace std::chrono_literals;
namespace simbus = gpibdrv::simbus;

constexpr int kBoard = 0;
constexpr Addr4882_t kAddress = 29;

struct Transaction {
  std::string reply;
  short srq = 0;
  short status = -1;
};

class Bus : public ::testing::Test {
 protected:
  void SetUp() override {
    simbus::Reset();
    simbus::SetTimeout(150ms);
    rack = std::make_shared<sim::Rack>(sim::DefaultRack());
    rack->setDurations(15ms, 10ms);
    simbus::InstallDevice(kBoard, rack);
  }
  void TearDown() override { simbus::Reset(); }

  static bool SendText(const std::string& text) {
    Send(kBoard, kAddress, text.data(), static_cast<long>(text.size()), GPIB_NLend);
    return (ibsta & GPIB_ERR) == 0;
  }
  static std::string ReceiveText(long count) {
    std::string buf(static_cast<std::size_t>(count), ' ');
    Receive(kBoard, kAddress, buf.data(), count, GPIB_STOPend);
    buf.resize(static_cast<std::size_t>(ibcntl));
    return buf;
  }
  /// Send, read (when count > 0), wait for the service request, serial poll.
  static Transaction Run(const std::string& text, long count = 0) {
    Transaction t;
    EXPECT_TRUE(SendText(text)) << text;
    if (count > 0) t.reply = ReceiveText(count);
    WaitSRQ(kBoard, &t.srq);
    if (t.srq) ReadStatusByte(kBoard, kAddress, &t.status);
    return t;
  }

  std::shared_ptr<sim::Rack> rack;
};

struct WireCase {
  const char* command;
  long count;
  std::size_t width;
  short status;
};

class Wire : public Bus, public ::testing::WithParamInterface<WireCase> {};

TEST_P(Wire, EachFamilyCompletesThroughTheDriver) {
  ASSERT_EQ(Run("S 1").status, 0x40);
  const auto t = Run(GetParam().command, GetParam().count);
  EXPECT_EQ(t.reply.size(), GetParam().width);
  EXPECT_EQ(t.srq, 1);
  EXPECT_EQ(t.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Families, Wire, ::testing::Values(
    WireCase{"Q0", 12, 12, 0x40}, WireCase{"Q57", 8, 8, 0x40}, WireCase{"Q51", 128, 128, 0x40},
    WireCase{"G?", 8, 8, 0x40}, WireCase{"C1D?", 1, 1, 0x40}, WireCase{"R1D128", 256, 256, 0x40},
    WireCase{"G 10", 0, 0, 0x40}, WireCase{"G 7", 0, 0, 0x44}, WireCase{"NONSENSE", 0, 0, 0x42},
    WireCase{"B1", 0, 0, 0x40}, WireCase{"B2", 0, 0, 0x40}, WireCase{"<0000020b", 6, 6, 0x40},
    WireCase{"<00000268", 12, 12, 0x40}, WireCase{">0000029403", 0, 0, 0x40},
    WireCase{"<0000200b", 6, 6, 0x44}));

TEST_F(Bus, PolledQueryPollsBeforeItReadsAndStillCompletes) {
  ASSERT_TRUE(SendText("Q2"));
  short early = 0;
  ReadStatusByte(kBoard, kAddress, &early);
  EXPECT_EQ(early & 0x40, 0) << "no request before the reply is read";
  const std::string reply = ReceiveText(32);
  ASSERT_EQ(reply.size(), 32u);
  EXPECT_EQ(static_cast<std::uint8_t>(reply[0]), 0x5A);
  short srq = 0;
  WaitSRQ(kBoard, &srq);
  EXPECT_EQ(srq, 1);
  short status = 0;
  ReadStatusByte(kBoard, kAddress, &status);
  EXPECT_EQ(status, 0x40);
}

TEST_F(Bus, SlowCommandIsInProgressUntilItsServiceRequest) {
  rack->setDurations(60ms, 10ms);
  ASSERT_EQ(Run("S 1").status, 0x40);
  ASSERT_TRUE(SendText("B1"));
  short status = 0;
  ReadStatusByte(kBoard, kAddress, &status);
  EXPECT_EQ(status, 0x80);
  short srq = 0;
  WaitSRQ(kBoard, &srq);
  EXPECT_EQ(srq, 1);
  ReadStatusByte(kBoard, kAddress, &status);
  EXPECT_EQ(status, 0x40);
}

TEST_F(Bus, WhatOneRoadSetsTheOtherReads) {
  ASSERT_EQ(Run("S 3").status, 0x40);
  ASSERT_EQ(Run(">0000089405").status, 0x40);
  EXPECT_EQ(Run("G?", 8).reply, " 50.0000");
  ASSERT_EQ(Run("G 10").status, 0x40);
  EXPECT_EQ(Run("G?", 8).reply, " 10.0000");
  ASSERT_EQ(Run(">000008a0040077").status, 0x40);
  EXPECT_EQ(Run("<000008200400", 5).reply[4], 0x77);
}

TEST_F(Bus, InjectedFaultsReachTheController) {
  rack->faults().suppressSrq(1);
  const auto silent = Run("S 1");
  EXPECT_EQ(silent.srq, 0) << "the wait ends at the driver's time-out";
  rack->faults().addReplyFault({"Q0", sim::ReplyFault::Short, 4, 1});
  const auto cut = Run("Q0", 12);
  EXPECT_EQ(cut.reply, "KX81");
  EXPECT_EQ(cut.status, 0x40);
  rack->setPowered(false);
  EXPECT_FALSE(SendText("Q0"));
  EXPECT_EQ(iberr, GPIB_ENOL);
}

TEST(DriverSettings, RackFileSelectsTheRackAndTheBoardState) {
  const std::string path = ::testing::TempDir() + "sim_bus_rack.json";
  std::ofstream(path) << R"({"address": 7, "boardNotControllerInCharge": true, "systemId": "FILE RACK",
                             "slots": [{"slot": 4, "commandSet": 1}]})";
  ::setenv("GPIBDRV_RACK", path.c_str(), 1);
  simbus::Reset();
  simbus::SetTimeout(150ms);
  const std::string q0 = "Q0";
  Send(kBoard, 7, q0.data(), 2, GPIB_NLend);
  EXPECT_EQ(iberr, GPIB_ECIC) << "the file's board is not controller-in-charge";
  SendIFC(kBoard);
  Send(kBoard, 7, q0.data(), 2, GPIB_NLend);
  EXPECT_EQ(ibsta & GPIB_ERR, 0);
  std::string buf(12, '\0');
  Receive(kBoard, 7, buf.data(), 12, GPIB_STOPend);
  EXPECT_EQ(buf, "FILE RACK   ");
  ::unsetenv("GPIBDRV_RACK");
  simbus::Reset();
  Send(kBoard, kAddress, q0.data(), 2, GPIB_NLend);
  Receive(kBoard, kAddress, buf.data(), 12, GPIB_STOPend);
  EXPECT_EQ(buf, "KX8100 V3.02") << "without a file the built-in rack answers";
  simbus::Reset();
}

}  // namespace
