// Backend vxi11 in front of our gateway (a separate process on loopback, on the built-in rack):
// the same library calls put the same bytes on the rack as on the sim backend directly, and
// the faults a network adds: a gateway that stops and comes back, an instrument that is not
// there, one slower than the time-out, service requests with and without the interrupt channel.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <thread>

#include "bus_test_util.h"
#include "gateway_process.h"
#include "kx81cal.h"
#include "kxtest/library_calls.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;

constexpr std::array<const char*, 5> kSettings = {"GPIBDRV_BACKEND", "GPIBDRV_VXI11_HOST", "GPIBDRV_VXI11_SRQ",
                                                  "GPIBDRV_TIMEOUT_MS", "GPIBDRV_RACK"};

/// Points this process's driver at the gateway (extra: more settings), as a program started so would.
void UseGateway(const GatewayProcess& gateway, const std::vector<std::pair<std::string, std::string>>& extra = {}) {
  setenv("GPIBDRV_BACKEND", "vxi11", 1);
  setenv("GPIBDRV_VXI11_HOST", gateway.endpoint().c_str(), 1);
  for (const auto& [name, value] : extra) setenv(name.c_str(), value.c_str(), 1);
  gpibdrv::simbus::Reset();
}

/// The driver's lines about reaching the gateway.
std::vector<std::string> Notices(const std::vector<std::string>& lines) {
  std::vector<std::string> notices;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(notices), [](const std::string& line) {
    return line.find(" gpibdrv: vxi11 gateway ") != std::string::npos &&
           (line.find(" gone: ") != std::string::npos || line.find("reachable") != std::string::npos);
  });
  return notices;
}

/// The line the trace gave the last routine.
std::string LastCall(const TraceCapture& trace) {
  for (auto line = trace.lines.rbegin(); line != trace.lines.rend(); ++line) {
    if (line->find(" gpibdrv: ") == std::string::npos) return *line;
  }
  return {};
}

std::string WriteFile(const std::string& text) {
  char name[] = "/tmp/kx-rack-XXXXXX.json";
  const int fd = mkstemps(name, 5);
  if (fd >= 0) close(fd);
  std::ofstream(name) << text;
  return name;
}

class Vxi11GatewayTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : kSettings) unsetenv(name);
    gpibdrv::simbus::Reset();
  }

  /// Starts the gateway with the given settings of its own and points the driver at it.
  void Start(GatewayProcess::Options options = {}, const std::vector<std::pair<std::string, std::string>>& ours = {}) {
    gateway = std::make_unique<GatewayProcess>(std::move(options));
    ASSERT_TRUE(gateway->start()) << gateway->error();
    UseGateway(*gateway, ours);
  }

  std::unique_ptr<GatewayProcess> gateway;
};

/// Every representative call, in order: what each returned and stored.
std::vector<std::string> RunLibraryCalls() {
  kx81SetAddress(0, 29);
  std::vector<std::string> results;
  for (const kxtest::LibraryCall& call : kxtest::RepresentativeLibraryCalls()) results.push_back(call.run());
  return results;
}

TEST_F(Vxi11GatewayTest, TheSameLibraryCallsPutTheSameBytesOnTheRackAsTheSimBackend) {
  std::vector<std::string> direct;
  std::vector<std::string> directLines;
  {
    gpibdrv::simbus::Reset();
    TraceCapture trace;
    direct = RunLibraryCalls();
    directLines = trace.lines;
  }
  Start();
  const std::vector<std::string> remote = RunLibraryCalls();
  gateway->stop();
  const auto& calls = kxtest::RepresentativeLibraryCalls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(remote[i], direct[i]) << calls[i].family << " " << calls[i].name;
  }
  const std::vector<std::string> expected = BusBytes(directLines);
  EXPECT_GT(expected.size(), calls.size());
  EXPECT_EQ(BusBytes(gateway->traceLines()), expected);
}

TEST_F(Vxi11GatewayTest, TheIdentifyExampleRunsThroughTheGateway) {
  Start();
  std::string output;
  // Under the sanitizers the library's dlopen() of the driver is the sanitizer runtime's, for
  // which the library's own run path does not count: the loader path names the folder.
  const int code = RunProgram(KX81_IDENTIFY, {},
                              {{"GPIBDRV_BACKEND", "vxi11"}, {"GPIBDRV_VXI11_HOST", gateway->endpoint()},
                               {"LD_LIBRARY_PATH", GPIBDRV_DIR}},
                              output);
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("system: KX8100 V3.02"), std::string::npos) << output;
  EXPECT_NE(output.find("channel 1: serial K1300417"), std::string::npos) << output;
}

TEST_F(Vxi11GatewayTest, AGatewayThatStopsFailsWithEdvrOnceSaidAndIsPickedUpWhenItComesBack) {
  Start();
  TraceCapture trace;
  SendText("S1");
  ASSERT_FALSE(Failed()) << iberr;
  gateway->stop();
  for (int i = 0; i < 3; ++i) {
    SendText("S1");
    EXPECT_TRUE(Failed());
    EXPECT_EQ(iberr, GPIB_EDVR);
  }
  std::vector<std::string> notices = Notices(trace.lines);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("vxi11 gateway " + gateway->endpoint() + " gone"), std::string::npos) << notices[0];
  EXPECT_NE(notices[0].find("the next call connects again"), std::string::npos) << notices[0];
  ASSERT_TRUE(gateway->start()) << gateway->error();
  SendText("S1");
  EXPECT_FALSE(Failed()) << iberr;
  EXPECT_EQ(PollStatus(), 0x40);
  notices = Notices(trace.lines);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(notices[1].find("reachable again"), std::string::npos) << notices[1];
}

// The RPC library writes a long request in many pieces; those after the gateway's reset
// must fail the call, not end this program with SIGPIPE.
TEST_F(Vxi11GatewayTest, AGatewayGoneBeforeALongWriteFailsTheCallAndNothingElse) {
  Start();
  SendText("S1");
  ASSERT_FALSE(Failed()) << iberr;
  gateway->stop();
  const std::string longMessage(300000, 'x');
  SendText(longMessage, GPIB_DABend);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
}

TEST_F(Vxi11GatewayTest, NothingAtTheAddressBehindTheGateway) {
  Start({.env = {{"GPIBDRV_TIMEOUT_MS", "200"}}}, {{"GPIBDRV_TIMEOUT_MS", "200"}});
  constexpr Addr4882_t kEmpty = 5;
  SendText("S1", GPIB_NLend, kEmpty);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_ENOL);
  // The gateway makes no link to an address where nothing listens: a read or a poll there
  // fails at once, not after the time-out.
  char reply[8];
  Receive(kBoard, kEmpty, reply, sizeof reply, GPIB_STOPend);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_ENOL);
  short status = -1;
  ReadStatusByte(kBoard, kEmpty, &status);
  EXPECT_EQ(iberr, GPIB_ENOL);
  EXPECT_EQ(status, -1);
  const std::array<Addr4882_t, 3> candidates = {kEmpty, kAddress, GPIB_NOADDR};
  std::array<Addr4882_t, 2> found{};
  FindLstn(kBoard, candidates.data(), found.data(), static_cast<int>(found.size()));
  EXPECT_FALSE(Failed()) << iberr;
  ASSERT_EQ(ibcntl, 1);
  EXPECT_EQ(found[0], kAddress);
}

TEST_F(Vxi11GatewayTest, AnInstrumentSlowerThanTheTimeOut) {
  const std::string rack = WriteFile(R"({"autoZeroMs": 2000, "slots": [{"slot": 1, "commandSet": 1}]})");
  Start({.env = {{"GPIBDRV_RACK", rack}}});
  SendText("S1");
  ASSERT_EQ(WaitForSrq(), 1);
  ASSERT_EQ(PollStatus(), 0x40);
  UseGateway(*gateway, {{"GPIBDRV_TIMEOUT_MS", "300"}});  // a new connection with the short time-out
  SendText("B2");  // an auto-zero: busy for 2 s
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSrq(), 0);
  EXPECT_EQ(ibsta & (GPIB_ERR | GPIB_TIMO), GPIB_TIMO);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  SendText("G?");  // refused while busy; its reply is not coming in time either
  EXPECT_EQ(ReceiveText(16), "");
  EXPECT_EQ(ibsta & (GPIB_ERR | GPIB_TIMO), GPIB_ERR | GPIB_TIMO);
  EXPECT_EQ(iberr, GPIB_EABO);
  unlink(rack.c_str());
}

/// The round trips the trace gave the last routine.
int RoundTrips(const TraceCapture& trace) {
  const std::string line = LastCall(trace);
  const std::size_t at = line.find(" rpc=");
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 5);
}

struct SrqRoad {
  const char* name;
  const char* mode;     // GPIBDRV_VXI11_SRQ
  int mostRoundTrips;   // of a wait through a 200 ms auto-zero
  int fewestRoundTrips;
};

TEST_F(Vxi11GatewayTest, ServiceRequestsThroughTheInterruptChannelAndTheBusStatus) {
  const std::string rack = WriteFile(R"({"autoZeroMs": 200, "slots": [{"slot": 1, "commandSet": 1}]})");
  // Through the channel: one question (not yet; the first one makes the interface link as
  // well), then the interrupt. Asking: every 1 to 20 ms, a dozen questions on an idle machine.
  const std::array<SrqRoad, 2> roads = {{{"Interrupt", "interrupt", 2, 1}, {"BusStatus", "poll", 100, 3}}};
  for (const SrqRoad& road : roads) {
    SCOPED_TRACE(road.name);
    Start({.env = {{"GPIBDRV_RACK", rack}}}, {{"GPIBDRV_VXI11_SRQ", road.mode}, {"GPIBDRV_TIMEOUT_MS", "1000"}});
    TraceCapture trace;
    SendText("S1");
    ASSERT_EQ(WaitForSrq(), 1);
    ASSERT_EQ(PollStatus(), 0x40);
    SendText("B2");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSrq(), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_EQ(ibsta & GPIB_SRQI, GPIB_SRQI);
    EXPECT_GE(RoundTrips(trace), road.fewestRoundTrips);
    EXPECT_LE(RoundTrips(trace), road.mostRoundTrips);
    EXPECT_EQ(PollStatus(), 0x40);
    // Polled: no request until the next command completes.
    EXPECT_EQ(WaitForSrq(), 0);
    EXPECT_EQ(ibsta & (GPIB_ERR | GPIB_TIMO), GPIB_TIMO);
    gateway.reset();
  }
  unlink(rack.c_str());
}

// A WaitSRQ that waits (an auto-zero of 400 ms) holds up no other thread's routine.
TEST_F(Vxi11GatewayTest, AWaitForAServiceRequestLetsOtherThreadsUseTheBus) {
  const std::string rack = WriteFile(R"({"autoZeroMs": 400, "slots": [{"slot": 1, "commandSet": 1}]})");
  Start({.env = {{"GPIBDRV_RACK", rack}}}, {{"GPIBDRV_TIMEOUT_MS", "2000"}});
  SendText("S1");
  ASSERT_EQ(WaitForSrq(), 1);
  ASSERT_EQ(PollStatus(), 0x40);
  SendText("B2");
  std::thread waiting([] { EXPECT_EQ(WaitForSrq(), 1); });
  std::this_thread::sleep_for(50ms);
  const Addr4882_t candidates[] = {29, GPIB_NOADDR};
  Addr4882_t found[1] = {};
  std::int16_t sta = 0;
  const auto start = std::chrono::steady_clock::now();
  DllFindLstn(0, candidates, found, 1, &sta, nullptr, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
  EXPECT_EQ(sta & GPIB_ERR, 0);
  EXPECT_EQ(found[0], 29);
  waiting.join();
  unlink(rack.c_str());
}

// TestSRQ answers a request that has come through the interrupt channel without asking the
// gateway; otherwise it asks the bus status once.
TEST_F(Vxi11GatewayTest, TestSrqThroughTheInterruptChannelAndTheBusStatus) {
  struct Road {
    const char* name;
    const char* mode;    // GPIBDRV_VXI11_SRQ
    int standingTrips;   // round trips of a TestSRQ while the request stands
  };
  const std::array<Road, 2> roads = {{{"Interrupt", "interrupt", 0}, {"BusStatus", "poll", 1}}};
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Start({}, {{"GPIBDRV_VXI11_SRQ", road.mode}, {"GPIBDRV_TIMEOUT_MS", "1000"}});
    TraceCapture trace;
    EXPECT_EQ(TestForSrq(), 0);
    EXPECT_EQ(ibsta, GPIB_CMPL);
    SendText("S1");
    for (int ask = 0; ask < 2; ++ask) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(TestForSrq(), 1);
      EXPECT_EQ(ibsta, GPIB_CMPL | GPIB_SRQI);
      EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
      EXPECT_EQ(RoundTrips(trace), road.standingTrips) << LastCall(trace);
    }
    EXPECT_EQ(PollStatus(), 0x40);
    EXPECT_EQ(TestForSrq(), 0);
    EXPECT_EQ(ibsta, GPIB_CMPL);
    EXPECT_EQ(RoundTrips(trace), 1) << LastCall(trace);
    gateway.reset();
  }
}

TEST_F(Vxi11GatewayTest, ClearAndInterfaceClearReachTheBus) {
  Start();
  SendText("Q0");
  DevClear(kBoard, kAddress);
  EXPECT_FALSE(Failed()) << iberr;
  SendIFC(kBoard);
  EXPECT_FALSE(Failed()) << iberr;
  gateway->stop();
  const std::vector<std::string> lines = gateway->traceLines();
  const auto has = [&lines](const char* routine) {
    return std::any_of(lines.begin(), lines.end(), [routine](const std::string& l) { return l.find(routine) != std::string::npos; });
  };
  EXPECT_TRUE(has("DllDevClear board=0 addr=29"));
  EXPECT_TRUE(has("DllSendIFC board=0"));
}

bool PortmapperRunning() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(111);
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool up = connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
  close(fd);
  return up;
}

// Only one gateway can be registered at a time: ctest runs this one alone (portmapper lock).
TEST_F(Vxi11GatewayTest, WithoutAPortThePortmapperIsAsked) {
  if (!PortmapperRunning()) GTEST_SKIP() << "no portmapper (rpcbind) on this machine";
  gateway = std::make_unique<GatewayProcess>(GatewayProcess::Options{.env = {}, .registerPortmapper = true});
  for (int attempt = 0; attempt < 40 && !gateway->start(); ++attempt) std::this_thread::sleep_for(500ms);
  ASSERT_GT(gateway->port(), 0) << gateway->error();
  setenv("GPIBDRV_BACKEND", "vxi11", 1);
  setenv("GPIBDRV_VXI11_HOST", "127.0.0.1", 1);
  gpibdrv::simbus::Reset();
  TraceCapture trace;
  SendText("Q0");
  EXPECT_FALSE(Failed()) << iberr;
  EXPECT_NE(LastCall(trace).find(" rpc="), std::string::npos);
  EXPECT_EQ(ReceiveText(16), "KX8100 V3.02");
}

}  // namespace
