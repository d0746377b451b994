// The interrupt channel on its own: a test in the gateway's place calls device_intr_srq with
// the generated client stub, as a gateway does, and sees which calls raise the request.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "vxi11.h"
#include "vxi11_intr.h"

namespace {

using namespace std::chrono_literals;
using gpibdrv::InterruptChannel;

sockaddr_in Loopback(const char* address = "127.0.0.1") {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  inet_pton(AF_INET, address, &where.sin_addr);
  return where;
}

class InterruptChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(channel.start(Loopback(), Loopback(), problem)) << problem;
  }
  void TearDown() override {
    if (client) clnt_destroy(client);
  }

  /// A connection to the channel from `from`, as the gateway opens it.
  CLIENT* Connect(const char* from = "127.0.0.1") {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in self = Loopback(from);
    sockaddr_in there = Loopback();
    there.sin_port = htons(channel.hostPort());
    if (bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&there), sizeof there) != 0) {
      close(fd);
      return nullptr;
    }
    netbuf address{sizeof there, sizeof there, &there};
    client = clnt_vc_create(fd, &address, DEVICE_INTR, DEVICE_INTR_VERSION, 0, 0);
    clnt_control(client, CLSET_FD_CLOSE, nullptr);
    timeval limit{2, 0};
    clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&limit));
    return client;
  }

  enum clnt_stat Raise(std::vector<std::uint8_t> handle) {
    Device_SrqParms parms{{static_cast<u_int>(handle.size()), reinterpret_cast<char*>(handle.data())}};
    char nothing = 0;
    return device_intr_srq_1(&parms, &nothing, client);
  }

  std::vector<std::uint8_t> OurHandle() const { return {channel.handle().begin(), channel.handle().end()}; }
  bool Raised() { return channel.waitForSrq(std::chrono::steady_clock::now() + 300ms); }

  InterruptChannel channel;
  CLIENT* client = nullptr;
};

TEST_F(InterruptChannelTest, OurHandleRaisesTheRequestUntilCleared) {
  ASSERT_NE(Connect(), nullptr);
  EXPECT_FALSE(channel.waitForSrq(std::chrono::steady_clock::now()));
  ASSERT_EQ(Raise(OurHandle()), RPC_SUCCESS);
  EXPECT_TRUE(Raised());
  EXPECT_TRUE(Raised());  // kept until a serial poll clears it
  channel.clear();
  EXPECT_FALSE(channel.waitForSrq(std::chrono::steady_clock::now() + 20ms));
  // The same connection carries the next one.
  ASSERT_EQ(Raise(OurHandle()), RPC_SUCCESS);
  EXPECT_TRUE(Raised());
}

TEST_F(InterruptChannelTest, AHandleWeNeverGaveIsRefused) {
  ASSERT_NE(Connect(), nullptr);
  const std::vector<std::uint8_t> ours = OurHandle();
  std::vector<std::uint8_t> other = ours;
  other[0] ^= 1;
  const std::vector<std::uint8_t> shorter(ours.begin(), ours.begin() + 8);
  const std::vector<std::vector<std::uint8_t>> handles = {other, {}, shorter};
  for (const auto& handle : handles) {
    EXPECT_EQ(Raise(handle), RPC_CANTDECODEARGS);
  }
  EXPECT_FALSE(channel.waitForSrq(std::chrono::steady_clock::now() + 20ms));
}

TEST_F(InterruptChannelTest, OnlyTheGatewaysAddressMayCall) {
  ASSERT_NE(Connect("127.0.0.2"), nullptr);
  EXPECT_NE(Raise(OurHandle()), RPC_SUCCESS);
  EXPECT_FALSE(channel.waitForSrq(std::chrono::steady_clock::now() + 20ms));
}

TEST_F(InterruptChannelTest, OtherProceduresAndProgramsAreAnsweredAsUnavailable) {
  ASSERT_NE(Connect(), nullptr);
  timeval limit{2, 0};
  EXPECT_EQ(clnt_call(client, NULLPROC, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr,
                      reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr, limit),
            RPC_SUCCESS);
  EXPECT_EQ(clnt_call(client, 31, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr,
                      reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr, limit),
            RPC_PROCUNAVAIL);
  EXPECT_FALSE(channel.waitForSrq(std::chrono::steady_clock::now()));
}

// What a gateway's stream may carry that is no call of ours: each answered or dropped, never
// read past, never taken for a service request.
TEST(InterruptChannelAnswer, MalformedRecordsGetNoAnswer) {
  InterruptChannel channel;
  const std::vector<std::vector<std::uint8_t>> records = {
      {},
      {0, 0, 0, 1},                                   // an xid and nothing more
      {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2},           // a reply, not a call
      std::vector<std::uint8_t>(1024, 0xFF),
  };
  for (const auto& record : records) {
    const InterruptChannel::Answer answer = channel.answer(record);
    EXPECT_TRUE(answer.reply.empty());
    EXPECT_FALSE(answer.srq);
  }
}

TEST(InterruptChannelAnswer, StopsPromptlyWithAConnectionOpen) {
  InterruptChannel channel;
  std::string problem;
  ASSERT_TRUE(channel.start(Loopback(), Loopback(), problem)) << problem;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in there = Loopback();
  there.sin_port = htons(channel.hostPort());
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&there), sizeof there), 0);
  const std::uint8_t halfRecord[] = {0x80, 0, 0, 40, 1, 2, 3};
  ASSERT_EQ(write(fd, halfRecord, sizeof halfRecord), static_cast<ssize_t>(sizeof halfRecord));
  const auto start = std::chrono::steady_clock::now();
  channel.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  close(fd);
}

}  // namespace
