// Backend prologix where there is no adapter to speak to: nothing at the path, a serial
// device that answers nothing, a setting that names no adapter. Each fails every routine
// with EDVR, says so once, and tries again at the next routine.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "bus_test_util.h"
#include "kxtest/adapter_session.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;

long Mentions(const std::vector<std::string>& lines, std::string_view text) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class PrologixFaults : public ::testing::Test {
 protected:
  ~PrologixFaults() override { kxtest::UseConfiguredBackend(); }
};

TEST_F(PrologixFaults, NoAdapterAtThePathFailsWithEdvrAndSaysSoOnce) {
  kxtest::UsePrologixBackend("/dev/nonexistent-gpib-adapter", 300ms);
  TraceCapture trace;
  for (int i = 0; i < 3; ++i) {
    SendText("S1");
    EXPECT_EQ(ibsta, GPIB_ERR);
    EXPECT_EQ(iberr, GPIB_EDVR);
  }
  EXPECT_EQ(Mentions(trace.lines, "cannot open the prologix adapter /dev/nonexistent-gpib-adapter"), 1);
}

TEST_F(PrologixFaults, ASerialDeviceThatAnswersNothingIsNotAnAdapter) {
  int master = -1;
  int slave = -1;
  std::array<char, 128> name{};
  termios raw{};
  cfmakeraw(&raw);
  ASSERT_EQ(openpty(&master, &slave, name.data(), &raw, nullptr), 0);
  kxtest::UsePrologixBackend(name.data(), 300ms);
  TraceCapture trace;
  PollStatus();
  EXPECT_EQ(iberr, GPIB_EDVR);
  PollStatus();
  EXPECT_EQ(iberr, GPIB_EDVR);
  EXPECT_EQ(Mentions(trace.lines, "answers nothing to ++ver: not a Prologix-style GPIB adapter"), 1);
  // It was asked twice at each opening, and nothing else was sent to it.
  std::array<char, 64> sent{};
  const ssize_t n = read(master, sent.data(), sent.size());
  EXPECT_EQ(std::string(sent.data(), static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "++ver\n++ver\n++ver\n++ver\n");
  close(slave);
  close(master);
}

TEST_F(PrologixFaults, ASettingThatNamesNoAdapter) {
  for (const char* target : {"", "tcp:", "tcp:localhost:99999"}) {
    kxtest::UsePrologixBackend(target, 300ms);
    SendText("S1");
    EXPECT_EQ(iberr, GPIB_EDVR) << target;
  }
}

TEST_F(PrologixFaults, NothingListeningOnTheTcpPort) {
  // A port of our own that listens on nothing: bound, never listening.
  kxtest::UsePrologixBackend("tcp:127.0.0.1:9", 300ms);
  TraceCapture trace;
  SendText("S1");
  EXPECT_EQ(iberr, GPIB_EDVR);
  EXPECT_EQ(Mentions(trace.lines, "cannot connect to the prologix adapter tcp:127.0.0.1:9"), 1);
}

}  // namespace
