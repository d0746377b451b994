// The SRQ watch as a client with SRQ enabled sees it on its interrupt channel: a request a
// call raised is signalled before that call's reply, a later one by the watch of the quiet
// board, each rise once until a poll or a clear answers it; and while the board is busy the
// watch leaves the driver's WaitSRQ alone.
#include <atomic>
#include <functional>
#include <mutex>

#include "bus.h"
#include "gpibdrv/sim_bus.h"
#include "intr_service.h"
#include "kxtest/scripted_bus.h"
#include "served_gateway.h"
#include "sim/instrument_factory.h"
#include "srq_monitor.h"
#include "vxi11_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using gwtest::kLoopback;

constexpr const char* kHandle = "watch";
// Longer than any call in these tests takes: the watch thread waits in WaitSRQ by then.
constexpr auto kQuietWhile = 15ms;
// How late a request's interrupt may come after its time (the watch thread's wake-up).
constexpr auto kLateBy = 25ms;

class SrqWatch : public kxtest::ScriptedBusTest {
 protected:
  SrqWatch() {
    EXPECT_EQ(core.createIntrChan(kLoopback, service.port()), VXI11_OK);
    EXPECT_EQ(core.enableSrq(lid, true, kHandle), VXI11_OK);
  }

  /// Replaces the scripted instrument with a rack from tests/gateway/racks.
  static void installRack(const char* file) {
    std::string error;
    sim::SimSetup setup = sim::MakeInstrument(std::string(GATEWAY_RACKS) + "/" + file, &error);
    ASSERT_TRUE(setup.device) << error;
    gpibdrv::simbus::InstallDevice(0, setup.device);
  }

  /// How many interrupts have arrived that were not read yet.
  int drainSrqs() {
    int count = 0;
    while (service.nextSrq(5ms) == kHandle) ++count;
    return count;
  }

  gwtest::ServedGateway gw;
  gwtest::Vxi11Client core{gw.port()};
  gwtest::IntrService service;
  Device_Link lid = core.createLink("gpib0,29").lid;
  Device_Link bus = core.createLink("gpib0").lid;
};

using SrqWatchAlone = kxtest::ScriptedBusTest;

TEST_F(SrqWatch, TheInterruptOfARequestACallRaisedIsOutBeforeItsReply) {
  installRack("slow_commands.json");
  // Each round once right after other calls and once on a board quiet long enough for the
  // watch thread to be waiting in the driver, where it sees the same rise.
  for (const bool quiet : {false, true}) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(testing::Message() << (quiet ? "quiet" : "busy") << " board, round " << round);
      if (quiet) std::this_thread::sleep_for(kQuietWhile);
      ASSERT_EQ(core.write(lid, "S1\n"), VXI11_OK);  // a command: the rack requests service at once
      EXPECT_EQ(service.pendingSrq(), kHandle);
      EXPECT_EQ(core.readStb(lid).stb, 0x40);
      ASSERT_EQ(core.write(lid, "Q0\n"), VXI11_OK);  // a query holds its request until its reply is read
      EXPECT_EQ(service.pendingSrq(), "");
      if (quiet) std::this_thread::sleep_for(kQuietWhile);
      EXPECT_EQ(core.read(lid).error, VXI11_OK);
      EXPECT_EQ(service.pendingSrq(), kHandle);
      EXPECT_EQ(core.readStb(lid).stb, 0x40);
      EXPECT_EQ(service.pendingSrq(), "");
    }
  }
}

TEST_F(SrqWatch, ALaterRequestIsSignalledOnTimeWithNoClientTraffic) {
  const struct {
    const char* name;
    const char* rack;  // null: the scripted instrument
    const char* message;
    std::chrono::milliseconds delay;
  } cases[] = {
      {"scripted, within one WaitSRQ", nullptr, "X1\n", 60ms},
      {"scripted, after the driver's time limit", nullptr, "X2\n", 2 * kxtest::kTestTimeout + 30ms},
      {"rack balance", "slow_commands.json", "B1\n", 80ms},
      {"rack auto-zero", "slow_commands.json", "B2\n", 40ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rack) installRack(c.rack);
    if (!c.rack) instrument->expect().srqAfter(c.delay);
    const auto sent = Clock::now();
    ASSERT_EQ(core.write(lid, c.message), VXI11_OK);
    const auto replied = Clock::now();
    EXPECT_EQ(service.pendingSrq(), "");
    EXPECT_EQ(service.nextSrq(c.delay + 1s), kHandle);
    const auto signalled = Clock::now();
    EXPECT_GE(signalled - sent, c.delay);
    EXPECT_LE(signalled - replied, c.delay + kLateBy);
    EXPECT_EQ(core.readStb(lid).stb & 0x40, 0x40);
  }
}

TEST_F(SrqWatch, EachRiseIsToldOnceUntilAPollOrAClearAnswersIt) {
  const auto command = [this](std::initializer_list<std::uint8_t> bytes) {
    EXPECT_EQ(core.docmd(bus, VXI11_DOCMD_SEND_COMMAND, std::string(bytes.begin(), bytes.end())).error, VXI11_OK);
  };
  const struct {
    const char* name;
    bool keepsRequesting;        // the instrument's request outlasts the first poll
    std::function<void()> answer;
    bool toldAtOnce;  // SRQ is still asserted after the answer: its reply comes after the interrupt
    bool toldOnNext;  // the next request is told
  } cases[] = {
      {"no answer, another command", false, [&] { core.write(lid, "S2\n"); }, false, false},
      {"a poll", false, [&] { core.readStb(lid); }, false, true},
      {"a poll of an instrument that keeps requesting", true, [&] { core.readStb(lid); }, true, false},
      {"device clear", false, [&] { EXPECT_EQ(core.clear(lid), VXI11_OK); }, false, true},
      {"selected device clear", false, [&] { command({0x3F, 0x20 + 29, 0x04}); }, false, true},
      {"universal device clear", false, [&] { command({0x14}); }, false, true},
      {"interface clear, which leaves SRQ asserted", false,
       [&] { EXPECT_EQ(core.docmd(bus, VXI11_DOCMD_IFC_CONTROL, "").error, VXI11_OK); }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.keepsRequesting) instrument->expect().status({0x41, 0x40}).keepSrq();
    ASSERT_EQ(core.write(lid, "S1\n"), VXI11_OK);
    EXPECT_EQ(service.pendingSrq(), kHandle);
    EXPECT_EQ(service.nextSrq(3 * kQuietWhile), "");  // the board quiet, the request still asserted
    c.answer();
    EXPECT_EQ(service.pendingSrq(), c.toldAtOnce ? kHandle : "");
    ASSERT_EQ(core.write(lid, "S3\n"), VXI11_OK);
    EXPECT_EQ(service.pendingSrq(), c.toldOnNext ? kHandle : "");
    EXPECT_EQ(service.nextSrq(3 * kQuietWhile), "");
    core.readStb(lid);  // the next case starts with SRQ low
    EXPECT_EQ(service.nextSrq(kQuietWhile), "");
  }
}

TEST_F(SrqWatchAlone, ACallReturnsOnlyOnceTheRiseItRaisedIsTold) {
  // Telling takes a while (many clients, or one whose service reads slowly), and on a slower
  // bus the watch thread, waiting on the quiet board, sees the rise before the handler looks.
  std::atomic<int> told = 0;
  gateway::SrqMonitor monitor([&](int) {
    std::this_thread::sleep_for(30ms);
    ++told;
  });
  monitor.watch(0);
  gpibdrv::simbus::SetLatency(3ms);
  const gateway::DeviceAddress device{.board = 0, .primary = 29};
  const std::uint8_t command[] = {'S', '1', '\n'};
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    std::this_thread::sleep_for(kQuietWhile);
    gateway::BusWrite(device, command, true);
    monitor.afterCall(0, false);
    EXPECT_EQ(told, round);
    std::uint8_t stb = 0;
    gateway::BusPoll(device, stb);
    monitor.afterCall(0, true);
  }
}

// The bus trace's WaitSRQ lines, counted from when the test says.
class WaitSrqCount {
 public:
  WaitSrqCount() {
    gpibdrv::simbus::SetTraceSink([this](std::string_view line) {
      if (line.find("DllWaitSRQ ") == std::string_view::npos) return;
      std::lock_guard<std::mutex> lock(mutex_);
      ++count_;
    });
  }
  ~WaitSrqCount() { gpibdrv::simbus::SetTraceSink({}); }
  WaitSrqCount(const WaitSrqCount&) = delete;
  WaitSrqCount& operator=(const WaitSrqCount&) = delete;

  int take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(count_, 0);
  }

 private:
  std::mutex mutex_;
  int count_ = 0;
};

TEST_F(SrqWatch, TheWatchWaitsInTheDriverOnlyOnAQuietBoardWithNothingTold) {
  constexpr int kRounds = 100;
  WaitSrqCount waits;
  // The first request ends the WaitSRQ the watch thread is in, and until its poll the thread
  // waits for none; the burst is counted from the poll.
  ASSERT_EQ(core.write(lid, "S0\n"), VXI11_OK);
  EXPECT_EQ(drainSrqs(), 1);
  core.readStb(lid);
  waits.take();
  for (int i = 0; i < kRounds; ++i) instrument->expect().reply("1\n");
  // A pause this long between two replies may let the board go quiet; the gateway then waits
  // in the driver, rightly (it happens only on a loaded machine).
  int pauses = 0;
  auto last = Clock::now();
  const auto replied = [&] {
    const auto now = Clock::now();
    if (now - last >= 2ms) ++pauses;
    last = now;
  };
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_EQ(core.write(lid, "V?\n"), VXI11_OK);
    replied();
    ASSERT_EQ(core.read(lid).data, "1\n");
    replied();
    ASSERT_EQ(core.readStb(lid).stb, 0x40);
    replied();
  }
  EXPECT_LE(waits.take(), pauses) << "WaitSRQ calls while the board was busy";
  EXPECT_EQ(drainSrqs(), kRounds);  // every round's request was told, once
  std::this_thread::sleep_for(kxtest::kTestTimeout + 50ms);
  EXPECT_GE(waits.take(), 1) << "no WaitSRQ once the board was quiet";
  // A request told and not yet polled leaves nothing to wait for either.
  ASSERT_EQ(core.write(lid, "S9\n"), VXI11_OK);
  std::this_thread::sleep_for(kQuietWhile);
  waits.take();
  std::this_thread::sleep_for(4 * kQuietWhile);
  EXPECT_EQ(waits.take(), 0) << "WaitSRQ calls while a told request waits for its poll";
}

}  // namespace
