// The core I/O procedures run as plain functions on a scripted instrument: what reaches the
// instrument, what comes back, the read reasons, and the bus faults as VXI-11 errors.
#include <chrono>

#include "gateway_fixture.h"
#include "gpibdrv/sim_bus.h"

namespace {

using gwtest::GatewayTest;

class IoHandlers : public GatewayTest {
 protected:
  gateway::LinkId open() {
    const Create_LinkResp resp = link(client(1), "gpib0,29");
    EXPECT_EQ(resp.error, VXI11_OK);
    return resp.lid;
  }
};

TEST_F(IoHandlers, CreateLinkAnswersWithAbortPortAndTheMaximumThatKeepsEndOnLongWrites) {
  gw.abortPort = 4321;
  const Create_LinkResp resp = link(client(1), "inst0");
  EXPECT_EQ(resp.error, VXI11_OK);
  EXPECT_NE(resp.lid, 0);
  EXPECT_EQ(resp.abortPort, 4321);
  EXPECT_EQ(resp.maxRecvSize, 1024u);
}

TEST_F(IoHandlers, CreateLinkRefusesNamesAndAbsentInstruments) {
  const struct {
    const char* name;
    int error;
  } cases[] = {
      {"gpib0,5", VXI11_ERR_NOT_ACCESSIBLE},  // nothing listens there
      {"gpib0,31", VXI11_ERR_INVALID_ADDRESS},
      {"gpib0,29,x", VXI11_ERR_INVALID_ADDRESS},
      {"serial0", VXI11_ERR_NOT_ACCESSIBLE},
      {"", VXI11_ERR_NOT_ACCESSIBLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(link(client(1), c.name).error, c.error);
  }
  EXPECT_EQ(gw.links.size(), 0u);
}

TEST_F(IoHandlers, WriteWithEndIsOneMessageAndWithoutEndWaitsForTheRest) {
  const gateway::LinkId lid = open();
  EXPECT_EQ(write(client(1), lid, "S1", 0).error, VXI11_OK);
  EXPECT_TRUE(instrument->messages().empty());
  const Device_WriteResp resp = write(client(1), lid, "\n");
  EXPECT_EQ(resp.error, VXI11_OK);
  EXPECT_EQ(resp.size, 1u);
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"S1"}));
}

TEST_F(IoHandlers, WriteLongerThanTheAdvertisedMaximumArrivesWhole) {
  const gateway::LinkId lid = open();
  const std::string big(10000, 'x');
  const Device_WriteResp resp = write(client(1), lid, big);
  EXPECT_EQ(resp.error, VXI11_OK);
  EXPECT_EQ(resp.size, 10000u);
  ASSERT_EQ(instrument->messages().size(), 1u);
  EXPECT_EQ(instrument->messages()[0], big);
}

TEST_F(IoHandlers, ReadStopsForEachReasonTheStandardNames) {
  struct Case {
    const char* reply;
    unsigned size;
    int flags;
    const char* data;
    int reason;
  };
  const Case cases[] = {
      {"12.5\n", 256, 0, "12.5\n", VXI11_REASON_END},
      {"12.5\n", 2, 0, "12", VXI11_REASON_REQCNT},
      {"ab\ncd\n", 256, VXI11_FLAG_TERMCHRSET, "ab\n", VXI11_REASON_CHR},
      {"ab\n", 3, VXI11_FLAG_TERMCHRSET, "ab\n", VXI11_REASON_CHR | VXI11_REASON_REQCNT},
      {"ab", 256, VXI11_FLAG_TERMCHRSET, "ab", VXI11_REASON_END},
  };
  const gateway::LinkId lid = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    instrument->expect().reply(c.reply);
    ASSERT_EQ(write(client(1), lid, "Q?\n").error, VXI11_OK);
    const Read r = read(client(1), lid, c.size, c.flags, '\n');
    EXPECT_EQ(r.error, VXI11_OK);
    EXPECT_EQ(r.data, c.data);
    EXPECT_EQ(r.reason, c.reason);
  }
}

TEST_F(IoHandlers, ReadBeyondTheCapReturnsTheCapWithoutRequestCount) {
  gw.limits.maxRead = 4;
  const gateway::LinkId lid = open();
  instrument->expect().reply("123456\n");
  write(client(1), lid, "Q?\n");
  const Read first = read(client(1), lid, 5 * 1024 * 1024);
  EXPECT_EQ(first.data, "1234");
  EXPECT_EQ(first.reason, 0);
  EXPECT_EQ(read(client(1), lid).data, "56\n");
}

TEST_F(IoHandlers, ReadWithNothingToReadIsAnIoTimeout) {
  const gateway::LinkId lid = open();
  EXPECT_EQ(read(client(1), lid).error, VXI11_ERR_IO_TIMEOUT);
}

TEST_F(IoHandlers, SerialPollAndClearReachTheInstrument) {
  const gateway::LinkId lid = open();
  instrument->expect().status({0x42});
  write(client(1), lid, "X\n");
  const Device_ReadStbResp stb = gateway::DeviceReadStb(gw, client(1), generic(lid));
  EXPECT_EQ(stb.error, VXI11_OK);
  EXPECT_EQ(stb.stb, 0x42);
  EXPECT_EQ(gateway::DeviceClear(gw, client(1), generic(lid)).error, VXI11_OK);
  EXPECT_EQ(instrument->deviceClears(), 1);
}

TEST_F(IoHandlers, WhatTheBoardDriverCannotDoIsNotSupported) {
  const gateway::LinkId lid = open();
  EXPECT_EQ(gateway::DeviceTrigger(gw, client(1), generic(lid)).error, VXI11_ERR_NOT_SUPPORTED);
  EXPECT_EQ(gateway::DeviceRemote(gw, client(1), generic(lid)).error, VXI11_ERR_NOT_SUPPORTED);
  EXPECT_EQ(gateway::DeviceLocal(gw, client(1), generic(lid)).error, VXI11_ERR_NOT_SUPPORTED);
  EXPECT_TRUE(instrument->messages().empty());
}

TEST_F(IoHandlers, AnInstrumentThatGoesAwayGivesIoErrorAndTimeOut) {
  const gateway::LinkId lid = open();
  instrument->setListening(false);
  EXPECT_EQ(write(client(1), lid, "S1\n").error, VXI11_ERR_IO);
  EXPECT_EQ(gateway::DeviceReadStb(gw, client(1), generic(lid)).error, VXI11_ERR_IO_TIMEOUT);
}

TEST_F(IoHandlers, BoardDriverFaultsMapToTheTable) {
  const gateway::LinkId lid = open();
  gpibdrv::simbus::InjectError(gpibdrv::simbus::Routine::Send, GPIB_EDVR);
  EXPECT_EQ(write(client(1), lid, "S1\n").error, VXI11_ERR_IO);
  gpibdrv::simbus::InjectError(gpibdrv::simbus::Routine::Receive, GPIB_EABO);
  EXPECT_EQ(read(client(1), lid).error, VXI11_ERR_IO_TIMEOUT);
  gpibdrv::simbus::InjectError(gpibdrv::simbus::Routine::ReadStatusByte, GPIB_ECIC);
  EXPECT_EQ(gateway::DeviceReadStb(gw, client(1), generic(lid)).error, VXI11_ERR_IO);
}

TEST_F(IoHandlers, WriteBeyondTheCapIsRefusedAndNothingIsSent) {
  gw.limits.maxWrite = 8;
  const gateway::LinkId lid = open();
  EXPECT_EQ(write(client(1), lid, "123456789").error, VXI11_ERR_PARAMETER);
  EXPECT_TRUE(instrument->messages().empty());
}

}  // namespace
