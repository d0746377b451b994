// The interrupt channel on its own: a test in the gateway's place calls device_intr_srq with
// the generated client stub, as a gateway does, and sees which calls raise the request. Each
// call is made from another thread while the test reads the channel, as the driver's routines
// do (the channel's own thread answers only every so often).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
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
    if (oneWay >= 0) close(oneWay);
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

  /// Makes the call in another thread and reads the channel until it has its answer.
  template <class Call>
  enum clnt_stat Answered(Call call) {
    std::future<enum clnt_stat> answer = std::async(std::launch::async, call);
    while (answer.wait_for(0s) != std::future_status::ready) channel.waitForSrq(std::chrono::steady_clock::now() + 5ms);
    return answer.get();
  }

  enum clnt_stat Raise(std::vector<std::uint8_t> handle) {
    return Answered([this, handle]() mutable {
      Device_SrqParms parms{{static_cast<u_int>(handle.size()), reinterpret_cast<char*>(handle.data())}};
      char nothing = 0;
      return device_intr_srq_1(&parms, &nothing, client);
    });
  }

  /// Writes a device_intr_srq call on a connection of its own and reads no answer, as a
  /// gateway does; the connection stays open.
  void SignalOneWay() {
    if (oneWay < 0) {
      oneWay = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in there = Loopback();
      there.sin_port = htons(channel.hostPort());
      ASSERT_EQ(connect(oneWay, reinterpret_cast<sockaddr*>(&there), sizeof there), 0);
    }
    std::vector<std::uint8_t> handle = OurHandle();
    Device_SrqParms parms{{static_cast<u_int>(handle.size()), reinterpret_cast<char*>(handle.data())}};
    rpc_msg call{};
    call.rm_xid = ++xid;
    call.rm_direction = CALL;
    call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
    call.rm_call.cb_prog = DEVICE_INTR;
    call.rm_call.cb_vers = DEVICE_INTR_VERSION;
    call.rm_call.cb_proc = device_intr_srq;
    call.rm_call.cb_cred = call.rm_call.cb_verf = _null_auth;
    std::array<char, 256> record{};
    XDR xdr;
    xdrmem_create(&xdr, record.data() + 4, record.size() - 4, XDR_ENCODE);
    ASSERT_TRUE(xdr_callmsg(&xdr, &call) && xdr_Device_SrqParms(&xdr, &parms));
    const std::uint32_t length = xdr_getpos(&xdr);
    xdr_destroy(&xdr);
    const std::uint32_t mark = htonl(0x80000000u | length);
    std::memcpy(record.data(), &mark, 4);
    ASSERT_EQ(write(oneWay, record.data(), 4 + length), static_cast<ssize_t>(4 + length));
  }

  std::vector<std::uint8_t> OurHandle() const { return {channel.handle().begin(), channel.handle().end()}; }
  bool Raised() { return channel.waitForSrq(std::chrono::steady_clock::now() + 300ms); }

  InterruptChannel channel;
  CLIENT* client = nullptr;
  int oneWay = -1;
  std::uint32_t xid = 0;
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

// A gateway may wait for the answer to its call: it gets one though no routine looks.
TEST_F(InterruptChannelTest, CallsAreAnsweredWhileNoRoutineLooks) {
  ASSERT_NE(Connect(), nullptr);
  std::vector<std::uint8_t> handle = OurHandle();
  Device_SrqParms parms{{static_cast<u_int>(handle.size()), reinterpret_cast<char*>(handle.data())}};
  char nothing = 0;
  EXPECT_EQ(device_intr_srq_1(&parms, &nothing, client), RPC_SUCCESS);
  EXPECT_TRUE(channel.pending());
}

// A request signalled before a clear (a poll, a new command) belongs to what came before it,
// even when nothing has read it yet; one signalled after stands.
TEST_F(InterruptChannelTest, AClearTakesWhatArrivedBeforeIt) {
  SignalOneWay();
  std::this_thread::sleep_for(20ms);  // on our side of the connection, unread
  channel.clear();
  EXPECT_FALSE(channel.pending());
  SignalOneWay();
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
  const auto none = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
  const auto callProcedure = [this, none](rpcproc_t procedure) {
    return Answered([this, none, procedure] {
      const timeval limit{2, 0};
      return clnt_call(client, procedure, none, nullptr, none, nullptr, limit);
    });
  };
  EXPECT_EQ(callProcedure(NULLPROC), RPC_SUCCESS);
  EXPECT_EQ(callProcedure(31), RPC_PROCUNAVAIL);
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
