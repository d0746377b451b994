// The interrupt channel: create_intr_chan connects back to the client's service, and SRQ on
// the instrument of a link with SRQ enabled arrives there as device_intr_srq with the link's
// handle, once per request until the client polls.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kxtest/scripted_bus.h"
#include "record_io.h"
#include "rpc_message.h"
#include "served_gateway.h"
#include "vxi11_client.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kLoopback = 0x7F000001;

/// The client's interrupt service: a listener that takes one connection and reads calls.
class IntrService {
 public:
  IntrService() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_, 1);
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
  }
  ~IntrService() {
    if (conn_ >= 0) ::close(conn_);
    ::close(listen_);
  }
  std::uint16_t port() const { return port_; }

  /// The handle of the next device_intr_srq within the time limit; "" when none came.
  std::string nextSrq(std::chrono::milliseconds within = 2000ms) {
    if (conn_ < 0) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(within.count())) != 1) return "";
      conn_ = accept(listen_, nullptr, nullptr);
    }
    pollfd p{conn_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(within.count())) != 1) return "";
    std::vector<std::uint8_t> record;
    if (gateway::ReadRecord(conn_, record, 4096) != gateway::RecordRead::Complete) return "";
    gateway::CallHeader header;
    if (gateway::ParseCallHeader(record, header) != gateway::CallParse::Ok || header.program != DEVICE_INTR ||
        header.procedure != 30) {
      return "";
    }
    const std::uint32_t length = gateway::GetWord(record, header.argsOffset);
    return std::string(record.begin() + static_cast<long>(header.argsOffset) + 4,
                       record.begin() + static_cast<long>(header.argsOffset + 4 + length));
  }

 private:
  int listen_ = -1;
  int conn_ = -1;
  std::uint16_t port_ = 0;
};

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
