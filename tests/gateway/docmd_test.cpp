// device_docmd on the interface link: the command bytes the board driver can carry out, the
// bus status a listener search reads, interface clear, and what is not supported.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "command_bytes.h"
#include "kxtest/scripted_bus.h"
#include "served_gateway.h"
#include "vxi11_client.h"

namespace {

using namespace std::chrono_literals;
using gateway::Addressing;

TEST(CommandBytes, AddressingAndClearsFollowTheBytes) {
  const Addressing none;
  const std::uint8_t listenTwo[] = {0x3F, 0x25, 0x3D, 0x5F, 0x45};  // UNL, LAD 5, LAD 29, UNT, TAD 5
  const std::optional<Addressing> addressed = gateway::ApplyCommandBytes(none, listenTwo);
  ASSERT_TRUE(addressed);
  EXPECT_EQ(addressed->listeners, (std::set<int>{5, 29}));
  EXPECT_EQ(addressed->talker, 5);
  const std::uint8_t clear[] = {0x04, 0xBF, 0x14};  // SDC, UNL (parity bit set), DCL
  const std::optional<Addressing> cleared = gateway::ApplyCommandBytes(*addressed, clear);
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->selectedClears, (std::vector<int>{5, 29}));
  EXPECT_TRUE(cleared->universalClear);
  EXPECT_TRUE(cleared->listeners.empty());
}

TEST(CommandBytes, ABytewithNoRoutineRefusesTheWholeSequence) {
  for (const std::uint8_t byte : {0x08, 0x01, 0x11, 0x05, 0x15, 0x09, 0x18, 0x19, 0x00, 0x7F}) {
    SCOPED_TRACE(static_cast<int>(byte));
    const std::uint8_t bytes[] = {0x3F, 0x3D, byte};
    EXPECT_FALSE(gateway::ApplyCommandBytes(Addressing{}, bytes));
  }
}

class Docmd : public kxtest::ScriptedBusTest {
 protected:
  gwtest::ServedGateway gw;
  gwtest::Vxi11Client core{gw.port()};
  Device_Link bus = core.createLink("gpib0").lid;

  int send(std::initializer_list<std::uint8_t> bytes) {
    return core.docmd(bus, VXI11_DOCMD_SEND_COMMAND, std::string(bytes.begin(), bytes.end())).error;
  }
};

TEST_F(Docmd, AListenerSearchSeesWhoIsThere) {
  ASSERT_EQ(send({0x3F, 0x20 + 29}), VXI11_OK);
  EXPECT_EQ(core.busStatus(bus, VXI11_BUS_STATUS_NDAC), 1);
  ASSERT_EQ(send({0x3F, 0x20 + 5}), VXI11_OK);
  EXPECT_EQ(core.busStatus(bus, VXI11_BUS_STATUS_NDAC), 0);
  ASSERT_EQ(send({0x3F}), VXI11_OK);
  EXPECT_EQ(core.busStatus(bus, VXI11_BUS_STATUS_NDAC), 0);
}

TEST_F(Docmd, EveryBusStatusValueAnswers) {
  const struct {
    int which;
    int value;
  } cases[] = {
      {VXI11_BUS_STATUS_REMOTE, 0},     {VXI11_BUS_STATUS_SRQ, 0},    {VXI11_BUS_STATUS_NDAC, 0},
      {VXI11_BUS_STATUS_SYSTEM_CONTROLLER, 1}, {VXI11_BUS_STATUS_CONTROLLER_IN_CHARGE, 1},
      {VXI11_BUS_STATUS_TALKER, 0},     {VXI11_BUS_STATUS_LISTENER, 0}, {VXI11_BUS_STATUS_BUS_ADDRESS, 0},
      {9, -VXI11_ERR_PARAMETER},        {0, -VXI11_ERR_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    EXPECT_EQ(core.busStatus(bus, c.which), c.value);
  }
}

TEST_F(Docmd, SrqStatusFollowsTheLineAndAnswersAtOnce) {
  // Nobody enabled SRQ, so nothing watches the board: the query looks at the line itself.
  const Device_Link device = core.createLink("gpib0,29").lid;
  instrument->expect();
  instrument->expect().srqAfter(60ms);
  const struct {
    const char* name;
    std::function<void()> step;
    int srq;
  } cases[] = {
      {"power-on", [] {}, 0},
      {"a command", [&] { core.write(device, "S1\n"); }, 1},
      {"polled", [&] { core.readStb(device); }, 0},
      {"a slow command", [&] { core.write(device, "B1\n"); }, 0},
      {"the slow command done", [] { std::this_thread::sleep_for(80ms); }, 1},
      {"polled again", [&] { core.readStb(device); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.step();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(core.busStatus(bus, VXI11_BUS_STATUS_SRQ), c.srq);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 50ms);
  }
}

TEST_F(Docmd, ClearsReachTheInstrumentAndInterfaceClearWorks) {
  ASSERT_EQ(send({0x3F, 0x20 + 29, 0x04}), VXI11_OK);
  EXPECT_EQ(instrument->deviceClears(), 1);
  ASSERT_EQ(send({0x14}), VXI11_OK);
  EXPECT_EQ(instrument->deviceClears(), 2);
  EXPECT_EQ(core.docmd(bus, VXI11_DOCMD_IFC_CONTROL, "").error, VXI11_OK);
}

TEST_F(Docmd, WhatTheBoardDriverCannotDoIsNotSupported) {
  EXPECT_EQ(send({0x3F, 0x20 + 29, 0x08}), VXI11_ERR_NOT_SUPPORTED);  // GET
  EXPECT_EQ(instrument->deviceClears(), 0);
  for (const int cmd : {VXI11_DOCMD_ATN_CONTROL, VXI11_DOCMD_REN_CONTROL, VXI11_DOCMD_PASS_CONTROL, 0x030000}) {
    SCOPED_TRACE(cmd);
    EXPECT_EQ(core.docmd(bus, cmd, std::string("\0\1", 2), 2).error, VXI11_ERR_NOT_SUPPORTED);
  }
  EXPECT_EQ(core.docmd(bus, VXI11_DOCMD_BUS_ADDRESS, std::string("\0\0", 2), 2).error, VXI11_OK);
  EXPECT_EQ(core.docmd(bus, VXI11_DOCMD_BUS_ADDRESS, std::string("\0\7", 2), 2).error, VXI11_ERR_NOT_SUPPORTED);
  const Device_Link device = core.createLink("gpib0,29").lid;
  EXPECT_EQ(core.docmd(device, VXI11_DOCMD_IFC_CONTROL, "").error, VXI11_ERR_NOT_SUPPORTED);
}

}  // namespace
