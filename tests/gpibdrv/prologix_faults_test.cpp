// Backend prologix where there is no adapter to speak to: nothing at the path, a serial
// device that answers nothing, a setting that names no adapter. Each fails every routine
// with EDVR, says so once, and tries again at the next routine. And an adapter that misses
// the first question while it boots, and one that never answers "++srq".
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "bus_test_util.h"
#include "kxtest/adapter_session.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;

long Mentions(const std::vector<std::string>& lines, std::string_view text) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

/// A raw pseudo-terminal in the place of an adapter: the test plays the adapter on master,
/// the backend opens the name. Both ends close with it.
struct RawPty {
  int master = -1;
  int slave = -1;
  std::array<char, 128> name{};
  bool open() {
    termios raw{};
    cfmakeraw(&raw);
    return openpty(&master, &slave, name.data(), &raw, nullptr) == 0;
  }
  /// Waits up to waitMs for what the backend wrote and appends it to heard; false once the
  /// pty has closed.
  bool hear(std::string& heard, int waitMs) const {
    pollfd entry{master, POLLIN, 0};
    if (poll(&entry, 1, waitMs) <= 0) return true;
    std::array<char, 256> chunk{};
    const ssize_t n = read(master, chunk.data(), chunk.size());
    if (n <= 0) return false;
    heard.append(chunk.data(), static_cast<std::size_t>(n));
    return true;
  }
  ~RawPty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
};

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
  RawPty pty;
  ASSERT_TRUE(pty.open());
  const int master = pty.master;
  kxtest::UsePrologixBackend(pty.name.data(), 300ms);
  TraceCapture trace;
  PollStatus();
  EXPECT_EQ(iberr, GPIB_EDVR);
  PollStatus();
  EXPECT_EQ(iberr, GPIB_EDVR);
  EXPECT_EQ(Mentions(trace.lines, "answers nothing to ++ver: not a Prologix-style GPIB adapter"), 1);
  // It was asked twice at each opening, and nothing else was sent to it.
  std::array<char, 64> sent{};
  const ssize_t n = read(master, sent.data(), sent.size());
  EXPECT_EQ(std::string(sent.data(), static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            "++ver\n++ver\n++ver\n++ver\n");
}

TEST_F(PrologixFaults, AnAdapterStillBootingAnswersTheSecondVersionQuestion) {
  RawPty pty;
  ASSERT_TRUE(pty.open());
  const int master = pty.master;
  // Deaf to the first "++ver"; answers the second; then takes lines until the data line
  // ("S1", the escaped linefeed of the end mode, the line's end).
  std::thread adapter([&pty, master] {
    std::string heard;
    int versions = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (heard.find("S1\x1B\n\n") == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
      if (!pty.hear(heard, 50)) break;
      for (std::size_t at = heard.find("++ver\n"); at != std::string::npos; at = heard.find("++ver\n")) {
        heard.erase(at, 6);
        if (++versions == 2) {
          EXPECT_EQ(write(master, "AR488 GPIB controller\r\n", 23), 23);
        }
      }
    }
  });
  kxtest::UsePrologixBackend(pty.name.data(), 300ms);
  TraceCapture trace;
  SendText("S1");
  EXPECT_FALSE(Failed());
  adapter.join();
  EXPECT_EQ(Mentions(trace.lines, ": AR488 GPIB controller"), 1);
}

TEST_F(PrologixFaults, APortThatNeverStopsTalkingTimesOutTheRead) {
  RawPty pty;
  ASSERT_TRUE(pty.open());
  const int master = pty.master;
  // Answers "++ver", then sends bytes without end (none of them the end marker) for 3 s.
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::atomic<bool> done{false};
  std::thread adapter([master, &done] {
    std::string heard;
    const auto stopAt = std::chrono::steady_clock::now() + 3s;
    bool talking = false;
    while (!done && std::chrono::steady_clock::now() < stopAt) {
      std::array<char, 256> chunk{};
      const ssize_t n = read(master, chunk.data(), chunk.size());
      if (n > 0) heard.append(chunk.data(), static_cast<std::size_t>(n));
      if (!talking && heard.find("++ver\n") != std::string::npos) {
        EXPECT_EQ(write(master, "Prologix GPIB-USB Controller version 6.107\r\n", 44), 44);
      }
      talking = talking || heard.find("++read eoi\n") != std::string::npos;
      if (talking) {
        // A full pty refuses more for a moment; the next round tries again.
        const ssize_t sent = write(master, "0123456789", 10);
        static_cast<void>(sent);
      }
      std::this_thread::sleep_for(1ms);
    }
  });
  kxtest::UsePrologixBackend(pty.name.data(), 300ms);
  SendText("Q");
  const auto start = std::chrono::steady_clock::now();
  std::array<char, 16> reply{};
  Receive(kBoard, kAddress, reply.data(), reply.size(), GPIB_STOPend);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(iberr, GPIB_EABO);
  EXPECT_EQ(ibcntl, 16);
  done = true;
  adapter.join();
  kxtest::UseConfiguredBackend();
}

// An adapter that answers "++ver" but nothing to "++srq": TestSRQ fails as WaitSRQ does.
TEST_F(PrologixFaults, AnAdapterSilentToSrqFailsTestSrqAndWaitSrqWithEdvr) {
  RawPty pty;
  ASSERT_TRUE(pty.open());
  const int master = pty.master;
  std::atomic<bool> done{false};
  std::atomic<int> srqs{0};
  std::thread adapter([&pty, master, &done, &srqs] {
    std::string heard;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!done && std::chrono::steady_clock::now() < giveUp) {
      if (!pty.hear(heard, 20)) break;
      for (std::size_t end = heard.find('\n'); end != std::string::npos; end = heard.find('\n')) {
        const std::string line = heard.substr(0, end);
        heard.erase(0, end + 1);
        if (line == "++ver") {
          EXPECT_EQ(write(master, "Prologix GPIB-USB Controller version 6.107\r\n", 44), 44);
        }
        if (line == "++srq") ++srqs;
      }
    }
  });
  kxtest::UsePrologixBackend(pty.name.data(), 300ms);
  TraceCapture trace;
  for (const auto entry : {&TestSRQ, &WaitSRQ}) {
    short result = -1;
    entry(kBoard, &result);
    EXPECT_EQ(ibsta, GPIB_ERR);
    EXPECT_EQ(iberr, GPIB_EDVR);
    EXPECT_EQ(result, -1);
  }
  done = true;
  adapter.join();
  EXPECT_EQ(srqs, 2);
  EXPECT_GE(Mentions(trace.lines, "answers nothing to ++srq"), 1);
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
