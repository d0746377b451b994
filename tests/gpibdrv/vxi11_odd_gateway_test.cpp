// Backend vxi11 in front of a gateway that answers as ours never does: it has no interrupt
// channel, sends more than was asked or in pieces, takes nothing of a write, or answers with
// an error code. Each gives a clear outcome: no write past the caller's buffer, no hang.
#include <array>
#include <chrono>

#include "bus_test_util.h"
#include "odd_gateway.h"
#include "vxi11.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;

class OddGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("GPIBDRV_BACKEND", "vxi11", 1);
    setenv("GPIBDRV_VXI11_HOST", gateway.endpoint().c_str(), 1);
    gpibdrv::simbus::Reset();
  }
  void TearDown() override {
    unsetenv("GPIBDRV_BACKEND");
    unsetenv("GPIBDRV_VXI11_HOST");
    gpibdrv::simbus::Reset();  // drops the connection before the gateway goes
  }

  OddGateway gateway;
};

TEST_F(OddGatewayTest, WithoutAnInterruptChannelServiceRequestsAreAskedForAndThatIsSaidOnce) {
  TraceCapture trace;
  SendText("S1");
  ASSERT_FALSE(Failed()) << iberr;
  EXPECT_EQ(WaitForSrq(), 1);
  EXPECT_EQ(WaitForSrq(), 1);
  EXPECT_EQ(gateway.requests().interruptChannels, 1);
  EXPECT_EQ(gateway.requests().busStatus, 2);
  const auto said = std::count_if(trace.lines.begin(), trace.lines.end(), [](const std::string& line) {
    return line.find("gives no interrupt channel") != std::string::npos;
  });
  EXPECT_EQ(said, 1);
  gateway.set({.srqAsserted = false});
  setenv("GPIBDRV_TIMEOUT_MS", "50", 1);
  gpibdrv::simbus::Reset();
  EXPECT_EQ(WaitForSrq(), 0);
  EXPECT_EQ(ibsta & (GPIB_ERR | GPIB_TIMO), GPIB_TIMO);
  EXPECT_GT(gateway.requests().busStatus, 3);
  unsetenv("GPIBDRV_TIMEOUT_MS");
}

TEST_F(OddGatewayTest, AReadLongerThanAskedStopsAtTheCallersBuffer) {
  gateway.set({.readData = "0123456789ABCDEF"});
  std::array<char, 8> buffer{};
  buffer.fill('#');
  Receive(kBoard, kAddress, buffer.data(), 4, GPIB_STOPend);
  EXPECT_FALSE(Failed()) << iberr;
  EXPECT_EQ(ibcntl, 4);
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), "0123####");
}

TEST_F(OddGatewayTest, AReadThatComesInPiecesIsJoined) {
  gateway.set({.readData = "AB", .readReason = 0});  // neither the count nor an end
  std::array<char, 6> buffer{};
  Receive(kBoard, kAddress, buffer.data(), static_cast<long>(buffer.size()), GPIB_STOPend);
  EXPECT_FALSE(Failed()) << iberr;
  EXPECT_EQ(ibcntl, 6);
  EXPECT_EQ(ibsta & GPIB_END, 0);
  EXPECT_EQ(gateway.requests().reads, 3);
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), "ABABAB");
}

TEST_F(OddGatewayTest, AWriteThatTakesNothingFailsAtOnce) {
  gateway.set({.writeTakesNothing = true});
  const auto start = std::chrono::steady_clock::now();
  SendText("S1");
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
  EXPECT_EQ(gateway.requests().writes, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

struct RefusalCase {
  const char* name;
  OddBehaviour behaviour;
  int iberr;
};

TEST_F(OddGatewayTest, ErrorCodesBecomeTheirIberr) {
  const std::array<RefusalCase, 4> cases = {{
      {"Locked", {.writeError = VXI11_ERR_LOCKED}, GPIB_EOIP},
      {"Timeout", {.writeError = VXI11_ERR_IO_TIMEOUT}, GPIB_EABO},
      {"Parameter", {.writeError = VXI11_ERR_PARAMETER}, GPIB_EARG},
      {"NoListenerForTheLink", {.linkError = VXI11_ERR_NOT_ACCESSIBLE}, GPIB_ENOL},
  }};
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    gateway.set(c.behaviour);
    gpibdrv::simbus::Reset();
    SendText("S1");
    EXPECT_TRUE(Failed());
    EXPECT_EQ(iberr, c.iberr);
  }
}

TEST_F(OddGatewayTest, ALinkTheGatewayForgotIsMadeAgain) {
  SendText("S1");
  ASSERT_FALSE(Failed()) << iberr;
  ASSERT_EQ(gateway.requests().links, 1);
  gateway.set({.writeError = VXI11_ERR_INVALID_LINK});
  SendText("S1");
  EXPECT_EQ(iberr, GPIB_EDVR);
  gateway.set({});
  SendText("S1");
  EXPECT_FALSE(Failed()) << iberr;
  EXPECT_EQ(gateway.requests().links, 2);
}

}  // namespace
