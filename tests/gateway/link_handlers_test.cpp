// Links and locks: a link belongs to its connection, a lock gives one link its device, a
// connection that ends loses its links and locks.
#include <chrono>
#include <future>

#include "gateway_fixture.h"

namespace {

using gwtest::GatewayTest;
using Clock = std::chrono::steady_clock;

class LinkHandlers : public GatewayTest {
 protected:
  gateway::LinkId open(gateway::ConnectionId id) {
    const Create_LinkResp resp = link(client(id), "gpib0,29");
    EXPECT_EQ(resp.error, VXI11_OK);
    return resp.lid;
  }

  int lock(gateway::ConnectionId id, gateway::LinkId lid, int flags = 0, unsigned timeout = 0) {
    return gateway::DeviceLock(gw, client(id), Device_LockParms{lid, flags, timeout}).error;
  }
};

TEST_F(LinkHandlers, AnotherConnectionsLinkIdIsRefusedEverywhere) {
  const gateway::LinkId lid = open(1);
  gateway::Caller& stranger = client(2);
  EXPECT_EQ(write(stranger, lid, "S1\n").error, VXI11_ERR_INVALID_LINK);
  EXPECT_EQ(read(stranger, lid).error, VXI11_ERR_INVALID_LINK);
  EXPECT_EQ(gateway::DeviceReadStb(gw, stranger, generic(lid)).error, VXI11_ERR_INVALID_LINK);
  EXPECT_EQ(gateway::DeviceClear(gw, stranger, generic(lid)).error, VXI11_ERR_INVALID_LINK);
  EXPECT_EQ(lock(2, lid), VXI11_ERR_INVALID_LINK);
  EXPECT_EQ(gateway::DeviceUnlock(gw, stranger, lid).error, VXI11_ERR_INVALID_LINK);
  EXPECT_EQ(gateway::DestroyLink(gw, stranger, lid).error, VXI11_ERR_INVALID_LINK);
  EXPECT_TRUE(instrument->messages().empty());
  EXPECT_EQ(gateway::DestroyLink(gw, client(1), lid).error, VXI11_OK);
  EXPECT_EQ(gateway::DestroyLink(gw, client(1), lid).error, VXI11_ERR_INVALID_LINK);
}

TEST_F(LinkHandlers, ALockedDeviceRefusesOtherLinksAndServesItsOwner) {
  const gateway::LinkId owner = open(1);
  const gateway::LinkId other = open(2);
  ASSERT_EQ(lock(1, owner), VXI11_OK);
  EXPECT_EQ(lock(2, other), VXI11_ERR_LOCKED);
  EXPECT_EQ(write(client(2), other, "S1\n").error, VXI11_ERR_LOCKED);
  EXPECT_EQ(gateway::DeviceUnlock(gw, client(2), other).error, VXI11_ERR_NO_LOCK);
  EXPECT_EQ(write(client(1), owner, "S2\n").error, VXI11_OK);
  EXPECT_EQ(gateway::DeviceUnlock(gw, client(1), owner).error, VXI11_OK);
  EXPECT_EQ(gateway::DeviceUnlock(gw, client(1), owner).error, VXI11_ERR_NO_LOCK);
  EXPECT_EQ(write(client(2), other, "S3\n").error, VXI11_OK);
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"S2", "S3"}));
}

TEST_F(LinkHandlers, WaitlockWaitsForTheLockTimeoutThenGivesUp) {
  const gateway::LinkId owner = open(1);
  const gateway::LinkId other = open(2);
  ASSERT_EQ(lock(1, owner), VXI11_OK);
  const auto start = Clock::now();
  EXPECT_EQ(lock(2, other, VXI11_FLAG_WAITLOCK, 150), VXI11_ERR_LOCKED);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
}

TEST_F(LinkHandlers, WaitlockGetsTheLockWhenTheHolderLetsGo) {
  const gateway::LinkId owner = open(1);
  const gateway::LinkId other = open(2);
  gateway::Caller& second = client(2);
  ASSERT_EQ(lock(1, owner), VXI11_OK);
  auto waiter = std::async(std::launch::async, [&] {
    return write(second, other, "S9\n", VXI11_FLAG_END | VXI11_FLAG_WAITLOCK, 5000).error;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  gateway::DeviceUnlock(gw, client(1), owner);
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(2)), std::future_status::ready);
  EXPECT_EQ(waiter.get(), VXI11_OK);
}

TEST_F(LinkHandlers, ACancelledWaitEndsWithTheAbortError) {
  const gateway::LinkId owner = open(1);
  const gateway::LinkId other = open(2);
  ASSERT_EQ(lock(1, owner), VXI11_OK);
  gateway::Caller& waiter = client(2);
  auto waiting = std::async(std::launch::async, [&] {
    return gateway::DeviceLock(gw, waiter, Device_LockParms{other, VXI11_FLAG_WAITLOCK, 10000}).error;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  waiter.control->cancel();
  gw.links.wakeWaiters();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(2)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), VXI11_ERR_ABORT);
}

TEST_F(LinkHandlers, CreateLinkWithLockDeviceHoldsTheLockOrFails) {
  const Create_LinkResp first = link(client(1), "gpib0,29", true, 0);
  ASSERT_EQ(first.error, VXI11_OK);
  EXPECT_EQ(link(client(2), "gpib0,29", true, 50).error, VXI11_ERR_LOCKED);
  EXPECT_EQ(gw.links.size(), 1u);
  EXPECT_EQ(gateway::DeviceUnlock(gw, client(1), first.lid).error, VXI11_OK);
}

TEST_F(LinkHandlers, AConnectionThatEndsLosesItsLinksAndLocks) {
  const gateway::LinkId owner = open(1);
  const gateway::LinkId other = open(2);
  ASSERT_EQ(lock(1, owner), VXI11_OK);
  gw.links.dropConnection(1);
  EXPECT_EQ(lock(2, other), VXI11_OK);
  EXPECT_EQ(write(client(1), owner, "S1\n").error, VXI11_ERR_INVALID_LINK);
}

TEST_F(LinkHandlers, LinksPerConnectionAreCapped) {
  gw.limits.maxLinksPerClient = 2;
  gateway::GatewayState capped(gw.limits, gw.defaultDevice);
  std::string name = "gpib0,29";
  Create_LinkParms parms{};
  parms.device = name.data();
  EXPECT_EQ(gateway::CreateLink(capped, client(1), parms).error, VXI11_OK);
  EXPECT_EQ(gateway::CreateLink(capped, client(1), parms).error, VXI11_OK);
  EXPECT_EQ(gateway::CreateLink(capped, client(1), parms).error, VXI11_ERR_RESOURCES);
  EXPECT_EQ(gateway::CreateLink(capped, client(2), parms).error, VXI11_OK);
}

}  // namespace
