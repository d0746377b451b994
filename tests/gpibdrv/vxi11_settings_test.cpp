// Backend vxi11 where no gateway answers: settings it cannot use, a gateway that is not
// there, a board it does not have. Each fails every routine with a clear outcome and says
// why once, in the bus trace too.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <string>

#include "bus_test_util.h"
#include "vxi11_channel.h"

namespace {

using namespace gpibdrv_test;

/// A loopback port where nothing listens (bound, then closed again).
int ClosedPort() {
  int port = 0;
  close(BindLoopback(port));
  return port;
}

/// Lines of the trace that are the driver speaking for itself, not a routine's line.
std::vector<std::string> Notices(const std::vector<std::string>& lines) {
  std::vector<std::string> notices;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(notices),
               [](const std::string& line) { return line.find(" gpibdrv: ") != std::string::npos; });
  return notices;
}

class Vxi11SettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {"GPIBDRV_BACKEND", "GPIBDRV_VXI11_HOST", "GPIBDRV_VXI11_INTERFACE", "GPIBDRV_VXI11_SRQ"}) {
      unsetenv(name);
    }
    gpibdrv::simbus::Reset();
  }
};

struct BadSetting {
  const char* name;
  const char* host;
  const char* variable;  // another setting, and its value
  const char* value;
  const char* named;     // what the message must name
};

TEST_F(Vxi11SettingsTest, UnusableSettingsFailEveryRoutineWithEdvrAndSayWhichOnce) {
  const std::array<BadSetting, 6> cases = {{
      {"NoHost", "", nullptr, nullptr, "GPIBDRV_VXI11_HOST=host[:port]"},
      {"PortZero", "127.0.0.1:0", nullptr, nullptr, "GPIBDRV_VXI11_HOST=127.0.0.1:0"},
      {"PortText", "localhost:http", nullptr, nullptr, "GPIBDRV_VXI11_HOST=localhost:http"},
      {"HostWithSpace", "gate way", nullptr, nullptr, "GPIBDRV_VXI11_HOST=gate way"},
      {"InterfaceWithComma", "127.0.0.1", "GPIBDRV_VXI11_INTERFACE", "gpib0,9", "GPIBDRV_VXI11_INTERFACE=gpib0,9"},
      {"SrqMode", "127.0.0.1", "GPIBDRV_VXI11_SRQ", "sometimes", "GPIBDRV_VXI11_SRQ=sometimes"},
  }};
  for (const BadSetting& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv backend("GPIBDRV_BACKEND", "vxi11");
    ScopedEnv host("GPIBDRV_VXI11_HOST", c.host);
    if (c.variable) setenv(c.variable, c.value, 1);
    testing::internal::CaptureStderr();
    gpibdrv::simbus::Reset();
    SendText("S1");
    EXPECT_TRUE(Failed());
    EXPECT_EQ(iberr, GPIB_EDVR);
    EXPECT_EQ(WaitForSrq(), -1);  // the result is not written
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.named), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    if (c.variable) unsetenv(c.variable);
  }
}

TEST_F(Vxi11SettingsTest, AGatewayThatIsNotThereIsSaidOnceAndTriedAgainOnEachCall) {
  const std::string where = "127.0.0.1:" + std::to_string(ClosedPort());
  ScopedEnv backend("GPIBDRV_BACKEND", "vxi11");
  ScopedEnv host("GPIBDRV_VXI11_HOST", where);
  gpibdrv::simbus::Reset();
  TraceCapture trace;
  testing::internal::CaptureStderr();
  SendText("S1");
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
  short status = -1;
  ReadStatusByte(kBoard, kAddress, &status);
  EXPECT_EQ(iberr, GPIB_EDVR);
  EXPECT_EQ(status, -1);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::vector<std::string> notices = Notices(trace.lines);
  ASSERT_EQ(notices.size(), 1u) << err;
  EXPECT_NE(notices[0].find("vxi11 gateway " + where + " unreachable"), std::string::npos) << notices[0];
  EXPECT_NE(err.find("unreachable"), std::string::npos) << err;
  // Both routines still have their own trace line, and no round trip was made.
  ASSERT_EQ(trace.lines.size(), 3u);
  EXPECT_NE(trace.lines[1].find("Send board=0 addr=29"), std::string::npos) << trace.lines[1];
  EXPECT_NE(trace.lines[1].find("rpc=0"), std::string::npos) << trace.lines[1];
  EXPECT_NE(trace.lines[2].find("ReadStatusByte"), std::string::npos) << trace.lines[2];
}

TEST_F(Vxi11SettingsTest, OnlyBoardZeroIsTheGateway) {
  ScopedEnv backend("GPIBDRV_BACKEND", "vxi11");
  ScopedEnv host("GPIBDRV_VXI11_HOST", "127.0.0.1:" + std::to_string(ClosedPort()));
  gpibdrv::simbus::Reset();
  SendIFC(1);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_ENEB);
}

struct EndpointCase {
  const char* text;
  bool good;
  const char* host;
  int port;
};

TEST(Vxi11Endpoint, HostAndOptionalPort) {
  const std::array<EndpointCase, 10> cases = {{
      {"gateway.lab", true, "gateway.lab", 0},
      {"127.0.0.1:1024", true, "127.0.0.1", 1024},
      {"gw:65535", true, "gw", 65535},
      {"", false, "", 0},
      {":1024", false, "", 0},
      {"gw:", false, "", 0},
      {"gw:65536", false, "", 0},
      {"gw:-1", false, "", 0},
      {"gw:1024x", false, "", 0},
      {"gw;reboot", false, "", 0},
  }};
  for (const EndpointCase& c : cases) {
    gpibdrv::Vxi11Endpoint endpoint;
    std::string problem;
    EXPECT_EQ(gpibdrv::ParseVxi11Endpoint(c.text, endpoint, problem), c.good) << c.text;
    if (!c.good) {
      EXPECT_NE(problem.find(std::string("GPIBDRV_VXI11_HOST=") + c.text), std::string::npos) << problem;
      continue;
    }
    EXPECT_EQ(endpoint.host, c.host);
    EXPECT_EQ(endpoint.port, c.port);
  }
}

}  // namespace

// Writes to a peer that has gone, as the RPC library makes them to a gateway that died: they
// fail with EPIPE and the program lives on, with no SIGPIPE left pending afterwards.
TEST(Vxi11QuietPipe, AWriteToAClosedPeerFailsWithoutTheSignal) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  close(pair[1]);
  {
    gpibdrv::QuietPipe quiet;
    const char byte = 'x';
    EXPECT_EQ(write(pair[0], &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE);
    EXPECT_EQ(write(pair[0], &byte, 1), -1);
    quiet.drain();
  }
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  close(pair[0]);
}
