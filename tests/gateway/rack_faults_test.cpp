// Faults of the simulated rack as a client of the gateway sees them: an instrument that is
// switched off, one that sends nothing, one whose reply is cut short.
#include <gtest/gtest.h>

#include "gpibdrv/sim_bus.h"
#include "served_gateway.h"
#include "sim/instrument_factory.h"
#include "vxi11_client.h"

namespace {

using namespace std::chrono_literals;

class RackFaults : public ::testing::Test {
 protected:
  void SetUp() override { gpibdrv::simbus::Reset(); }
  void TearDown() override { gpibdrv::simbus::Reset(); }

  static void InstallRack(const char* file) {
    std::string error;
    sim::SimSetup setup = sim::MakeInstrument(std::string(GATEWAY_RACKS) + "/" + file, &error);
    ASSERT_TRUE(setup.device) << error;
    gpibdrv::simbus::InstallDevice(0, setup.device);
    gpibdrv::simbus::SetTimeout(300ms);
  }
};

TEST_F(RackFaults, ASwitchedOffInstrumentIsNotAccessible) {
  InstallRack("switched_off.json");
  gwtest::ServedGateway gw;
  gwtest::Vxi11Client client(gw.port());
  EXPECT_EQ(client.createLink("gpib0,29").error, VXI11_ERR_NOT_ACCESSIBLE);
  EXPECT_EQ(client.createLink("inst0").error, VXI11_ERR_NOT_ACCESSIBLE);
  EXPECT_EQ(client.createLink("gpib0").error, VXI11_OK);  // the interface is still there
}

TEST_F(RackFaults, NothingToReadIsAnIoTimeoutAndAShortReplyEndsEarly) {
  InstallRack("short_reply.json");
  gwtest::ServedGateway gw;
  gwtest::Vxi11Client client(gw.port());
  const Device_Link lid = client.createLink("gpib0,29").lid;
  EXPECT_EQ(client.read(lid, 256, 5000).error, VXI11_ERR_IO_TIMEOUT);  // the driver's 300 ms
  ASSERT_EQ(client.write(lid, "Q0\n"), VXI11_OK);
  const gwtest::Vxi11Client::Read reply = client.read(lid);
  EXPECT_EQ(reply.error, VXI11_OK);
  EXPECT_EQ(reply.data, "KX81");
  EXPECT_EQ(reply.reason, VXI11_REASON_END);
}

}  // namespace
