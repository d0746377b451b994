// The gateway over loopback TCP with our own client: what no real client here sends (abort,
// the I/O time-out, a client killed while it holds a lock, malformed records, refused hosts)
// and many clients at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "gpibdrv/sim_bus.h"
#include "kxtest/scripted_bus.h"
#include "record_io.h"
#include "rpc_message.h"
#include "served_gateway.h"
#include "vxi11_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using gwtest::ServedGateway;
using gwtest::Vxi11Client;

/// The configured (built-in) rack with a driver time limit of the test's choosing.
class RackOnBus {
 public:
  explicit RackOnBus(std::chrono::milliseconds timeout) {
    gpibdrv::simbus::Reset();
    gpibdrv::simbus::SetTimeout(timeout);
  }
  ~RackOnBus() { gpibdrv::simbus::Reset(); }
};

int RawConnect(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

TEST(GatewayServer, AbortEndsASlowReadWithTheAbortError) {
  RackOnBus rack(1500ms);
  ServedGateway gw;
  ASSERT_TRUE(gw.ok());
  Vxi11Client core(gw.port());
  const Create_LinkResp link = core.createLink("gpib0,29");
  ASSERT_EQ(link.error, VXI11_OK);
  ASSERT_EQ(core.write(link.lid, "B2\n"), VXI11_OK);  // auto-zero: nothing to read for a while
  const auto start = Clock::now();
  auto reading = std::async(std::launch::async, [&] { return core.read(link.lid, 256, 10000); });
  std::this_thread::sleep_for(100ms);
  Vxi11Client abortChannel(link.abortPort, DEVICE_ASYNC, DEVICE_ASYNC_VERSION);
  EXPECT_EQ(abortChannel.abort(link.lid), VXI11_OK);
  const Vxi11Client::Read read = reading.get();
  EXPECT_EQ(read.stat, RPC_SUCCESS);
  EXPECT_EQ(read.error, VXI11_ERR_ABORT);
  EXPECT_LT(Clock::now() - start, 1000ms);
  // The link goes on working once the abandoned bus read is over.
  EXPECT_EQ(core.readStb(link.lid).error, VXI11_OK);
  EXPECT_EQ(abortChannel.abort(link.lid + 100), VXI11_ERR_INVALID_LINK);
}

TEST(GatewayServer, AReadPastItsIoTimeoutIsAnsweredAtTheTimeout) {
  RackOnBus rack(1500ms);
  ServedGateway gw;
  Vxi11Client core(gw.port());
  const Create_LinkResp link = core.createLink("gpib0,29");
  const auto start = Clock::now();
  const Vxi11Client::Read read = core.read(link.lid, 256, 200);
  EXPECT_EQ(read.error, VXI11_ERR_IO_TIMEOUT);
  EXPECT_GE(Clock::now() - start, 200ms);
  EXPECT_LT(Clock::now() - start, 1500ms);
}

TEST(GatewayServer, AKilledClientLeavesNoStaleLock) {
  RackOnBus rack(500ms);
  ServedGateway gw;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    const std::string port = std::to_string(gw.port());
    execl(GATEWAY_LOCK_HOLDER, GATEWAY_LOCK_HOLDER, port.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  char said[16] = {};
  ASSERT_GT(::read(out[0], said, sizeof said - 1), 0);
  ::close(out[0]);
  EXPECT_STREQ(said, "locked\n");
  Vxi11Client other(gw.port());
  const Create_LinkResp link = other.createLink("gpib0,29");
  EXPECT_EQ(other.lock(link.lid), VXI11_ERR_LOCKED);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  const auto start = Clock::now();
  EXPECT_EQ(other.lock(link.lid, VXI11_FLAG_WAITLOCK, 5000), VXI11_OK);
  EXPECT_LT(Clock::now() - start, 2000ms);
}

TEST(GatewayServer, MalformedRecordsAreAnsweredOrDroppedAndTheConnectionGoesOn) {
  RackOnBus rack(500ms);
  gateway::GatewaySettings settings;
  settings.limits.maxWrite = 1000;
  ServedGateway gw(settings);
  const int fd = RawConnect(gw.port());
  ASSERT_GE(fd, 0);
  std::vector<std::uint8_t> record;
  // A write far beyond the cap: read, dropped, answered with the parameter error.
  std::vector<std::uint8_t> big;
  gateway::BeginCall(big, 77, DEVICE_CORE, DEVICE_CORE_VERSION, 11);
  for (std::uint32_t w : {1u, 0u, 0u, 8u, 200000u}) gateway::PutWord(big, w);
  big.resize(big.size() + 200000, 'x');
  gateway::SealRecord(big);
  ASSERT_TRUE(gateway::WriteAll(fd, big));
  ASSERT_EQ(gateway::ReadRecord(fd, record, 4096), gateway::RecordRead::Complete);
  EXPECT_EQ(gateway::GetWord(record, 0), 77u);
  EXPECT_EQ(gateway::GetWord(record, 24), static_cast<std::uint32_t>(VXI11_ERR_PARAMETER));
  // Noise: a record that is not a call gets no answer; a null call after it does.
  const std::vector<std::uint8_t> noise = {0x80, 0, 0, 4, 0xde, 0xad, 0xbe, 0xef};
  ASSERT_TRUE(gateway::WriteAll(fd, noise));
  std::vector<std::uint8_t> null;
  gateway::BeginCall(null, 78, DEVICE_CORE, DEVICE_CORE_VERSION, 0);
  gateway::SealRecord(null);
  ASSERT_TRUE(gateway::WriteAll(fd, null));
  ASSERT_EQ(gateway::ReadRecord(fd, record, 4096), gateway::RecordRead::Complete);
  EXPECT_EQ(gateway::GetWord(record, 0), 78u);
  ::close(fd);
}

TEST(GatewayServer, HostsOutsideTheAllowListAndClientsBeyondTheCapAreRefused) {
  RackOnBus rack(500ms);
  gateway::GatewaySettings settings;
  settings.server.allow.add(*gateway::ParseNetwork("10.0.0.0/8"));
  ServedGateway refusing(settings);
  Vxi11Client stranger(refusing.port());
  EXPECT_EQ(stranger.createLink("gpib0,29").error, -1);

  gateway::GatewaySettings capped;
  capped.server.maxClients = 1;
  ServedGateway single(capped);
  Vxi11Client first(single.port());
  EXPECT_EQ(first.createLink("gpib0,29").error, VXI11_OK);
  Vxi11Client second(single.port());
  EXPECT_EQ(second.createLink("gpib0,29").error, -1);
}

TEST(GatewayServer, ManyClientsOnTheirOwnBoardsGetTheirOwnReplies) {
  constexpr int kClients = 6;
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::SetTimeout(1000ms);
  std::vector<std::shared_ptr<kxtest::ScriptedInstrument>> instruments;
  for (int board = 0; board < kClients; ++board) {
    instruments.push_back(std::make_shared<kxtest::ScriptedInstrument>(29));
    for (int i = 0; i < 40; ++i) instruments.back()->expect().reply(std::to_string(board) + "\n");
    gpibdrv::simbus::InstallDevice(board, instruments.back());
  }
  {
    ServedGateway gw;
    std::vector<std::future<int>> clients;
    for (int board = 0; board < kClients; ++board) {
      clients.push_back(std::async(std::launch::async, [&, board] {
        Vxi11Client client(gw.port());
        const Create_LinkResp link = client.createLink("gpib" + std::to_string(board) + ",29");
        int right = 0;
        for (int i = 0; i < 40; ++i) {
          client.write(link.lid, "Q?\n");
          right += client.read(link.lid).data == std::to_string(board) + "\n" ? 1 : 0;
        }
        return right;
      }));
    }
    for (auto& client : clients) EXPECT_EQ(client.get(), 40);
  }
  gpibdrv::simbus::Reset();
}

}  // namespace
