// The interrupt channel: create_intr_chan connects back to the client's service, and SRQ on
// the instrument of a link with SRQ enabled arrives there as device_intr_srq with the link's
// handle, once per request until the client polls.
#include "intr_service.h"
#include "kxtest/scripted_bus.h"
#include "served_gateway.h"
#include "vxi11_client.h"

namespace {

using namespace std::chrono_literals;
using gwtest::IntrService;
using gwtest::kLoopback;

class InterruptChannel : public kxtest::ScriptedBusTest {
 protected:
  InterruptChannel() : ScriptedBusTest() {}
};

TEST_F(InterruptChannel, SrqArrivesWithTheLinksHandleOncePerRequest) {
  gwtest::ServedGateway gw;
  gwtest::Vxi11Client core(gw.port());
  IntrService service;
  const Create_LinkResp link = core.createLink("gpib0,29");
  ASSERT_EQ(core.createIntrChan(kLoopback, service.port()), VXI11_OK);
  ASSERT_EQ(core.enableSrq(link.lid, true, "handle-1"), VXI11_OK);
  ASSERT_EQ(core.write(link.lid, "S1\n"), VXI11_OK);  // unscripted: status 0x40 and SRQ
  EXPECT_EQ(service.nextSrq(), "handle-1");
  EXPECT_EQ(service.nextSrq(300ms), "");  // still asserted, nobody polled: no second call
  EXPECT_EQ(core.readStb(link.lid).stb, 0x40);
  ASSERT_EQ(core.write(link.lid, "S2\n"), VXI11_OK);
  EXPECT_EQ(service.nextSrq(), "handle-1");
  ASSERT_EQ(core.enableSrq(link.lid, false, ""), VXI11_OK);
  core.readStb(link.lid);
  core.write(link.lid, "S3\n");
  EXPECT_EQ(service.nextSrq(300ms), "");
}

TEST_F(InterruptChannel, TheChannelIsOnePerClientAndOnlyBackToItsHost) {
  gwtest::ServedGateway gw;
  gwtest::Vxi11Client core(gw.port());
  IntrService service;
  EXPECT_EQ(core.destroyIntrChan(), VXI11_ERR_NO_CHANNEL);
  EXPECT_EQ(core.createIntrChan(0x0A000001, service.port()), VXI11_ERR_PARAMETER);  // another host
  ASSERT_EQ(core.createIntrChan(kLoopback, service.port()), VXI11_OK);
  EXPECT_EQ(core.createIntrChan(kLoopback, service.port()), VXI11_ERR_CHANNEL_EXISTS);
  EXPECT_EQ(core.destroyIntrChan(), VXI11_OK);
  EXPECT_EQ(core.destroyIntrChan(), VXI11_ERR_NO_CHANNEL);
}

}  // namespace
