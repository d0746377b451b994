// Backend prologix through the exported routines, against the adapter emulator on a pty and
// on a loopback TCP port: what reaches the device equals what the sim backend delivers,
// binary bytes of every value cross unchanged, the adapter is addressed only when the
// address changes, and the faults of a real bench (no instrument, a slow reply, no SRQ).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "bus_test_util.h"
#include "kxtest/adapter_session.h"
#include "kxtest/recording_device.h"
#include "kxtest/scripted_bus.h"
#include "kxtest/scripted_instrument.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;
using kxtest::Transport;
using sim::prologix::Flavour;

std::string Outcome() {
  return "sta=" + std::to_string(ibsta) + " err=" + std::to_string(iberr) + " cnt=" + std::to_string(ibcntl);
}

/// One call of every routine, with every send end mode and both receive terminations, each
/// with its outcome and what it read: the same on every backend. The instrument's script is
/// written before the adapter's thread may read it.
void ScriptRoutines(kxtest::ScriptedInstrument& instrument) {
  instrument.expect().reply("7.0000\n").status({0x40});
  instrument.expect().status({0x44});
  instrument.expect().reply("a\nb\n");
}

std::vector<std::string> RunRoutines() {
  std::vector<std::string> seen;
  // Each result is taken after its call has run.
  const auto note = [&seen](const std::string& what) { seen.push_back(what + " " + Outcome()); };
  SendText("G?");
  note("Send");
  const std::string reply = ReceiveText(64);
  note("Receive \"" + reply + "\"");
  const short standing = TestForSrq();
  note("TestSRQ " + std::to_string(standing));
  const short srq = WaitForSrq();
  note("WaitSRQ " + std::to_string(srq));
  const short status = PollStatus();
  note("ReadStatusByte " + std::to_string(status));
  const short answered = TestForSrq();
  note("TestSRQ " + std::to_string(answered));
  SendText("G", GPIB_NULLend);
  note("Send");
  SendText("7\n", GPIB_DABend);
  note("Send");
  const short srq2 = WaitForSrq();
  note("WaitSRQ " + std::to_string(srq2));
  const short status2 = PollStatus();
  note("ReadStatusByte " + std::to_string(status2));
  SendText("L?");
  const std::string line1 = ReceiveText(64, '\n');
  note("Receive \"" + line1 + "\"");
  const std::string line2 = ReceiveText(64, '\n');
  note("Receive \"" + line2 + "\"");
  DevClear(kBoard, kAddress);
  note("DevClear");
  const std::array<Addr4882_t, 3> list = {28, 29, GPIB_NOADDR};
  std::array<Addr4882_t, 2> found = {0, 0};
  FindLstn(kBoard, list.data(), found.data(), 2);
  note("FindLstn " + std::to_string(found[0]));
  SendIFC(kBoard);
  note("SendIFC");
  return seen;
}

/// A talker that needs a while before its reply is ready.
class SlowTalker : public kxtest::RecordingDevice {
 public:
  SlowTalker(std::shared_ptr<gpibdrv::BusDevice> inner, std::chrono::milliseconds delay)
      : RecordingDevice(std::move(inner)), delay_(delay) {}
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override {
    readyAt_ = now + delay_;
    RecordingDevice::onMessage(message, now);
  }
  std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) override {
    return now < readyAt_.load() ? 0 : RecordingDevice::onTalk(out, eoi, now);
  }

 private:
  std::chrono::milliseconds delay_;
  std::atomic<gpibdrv::Clock::time_point> readyAt_{};
};

class PrologixBackend : public ::testing::TestWithParam<Transport> {
 protected:
  std::shared_ptr<kxtest::ScriptedInstrument> instrument = std::make_shared<kxtest::ScriptedInstrument>(29);
};

TEST_P(PrologixBackend, EveryRoutineDeliversWhatTheSimBackendDelivers) {
  std::vector<std::string> simSeen;
  std::vector<std::string> simMessages;
  {
    kxtest::ScopedInstrument onSim(0, 29, 300ms);
    ScriptRoutines(*onSim);
    simSeen = RunRoutines();
    simMessages = onSim->messages();
    EXPECT_EQ(onSim->deviceClears(), 1);
  }
  ScriptRoutines(*instrument);
  kxtest::AdapterSession adapter(instrument, GetParam());
  const std::vector<std::string> seen = RunRoutines();
  EXPECT_EQ(seen, simSeen);
  EXPECT_EQ(instrument->messages(), simMessages);
  EXPECT_EQ(instrument->deviceClears(), 1);
}

TEST_P(PrologixBackend, BinaryBytesOfEveryValueCrossBothWays) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string marker = "\x04";
  // Replies that end in the adapter's end marker, or hold it and the escaped bytes inside.
  const std::vector<std::string> replies = {all, all + marker, "\r\n\x1B+" + marker + marker, marker, "+"};
  for (const std::string& reply : replies) instrument->expect().reply(reply);
  kxtest::AdapterSession adapter(instrument, GetParam());
  for (const std::string& reply : replies) {
    SendText(all, GPIB_DABend);
    EXPECT_EQ(ReceiveText(1024), reply);
    EXPECT_EQ(ibsta, GPIB_CMPL | GPIB_END);
  }
  // With DABend a last linefeed ends the message and is not part of it, as on every board.
  EXPECT_EQ(instrument->messages(), std::vector<std::string>(replies.size(), all));
}

TEST_P(PrologixBackend, AShortReceiveLeavesTheRestForTheNextOne) {
  instrument->expect().reply("0123456789");
  kxtest::AdapterSession adapter(instrument, GetParam());
  SendText("Q");
  EXPECT_EQ(ReceiveText(4), "0123");
  EXPECT_EQ(ibsta, GPIB_CMPL);
  EXPECT_EQ(ReceiveText(0), "");
  EXPECT_EQ(ibsta, GPIB_CMPL);
  EXPECT_EQ(ReceiveText(100), "456789");
  EXPECT_EQ(ibsta, GPIB_CMPL | GPIB_END);
  EXPECT_EQ(adapter.server().counts().byCommand.at("read"), 1);
}

TEST_P(PrologixBackend, TheAdapterIsAddressedOnlyWhenTheAddressChanges) {
  kxtest::AdapterSession adapter(instrument, GetParam());
  for (int i = 0; i < 3; ++i) SendText("S1");
  EXPECT_EQ(PollStatus(), 0x40);  // a serial poll names its address itself
  SendText("S1", GPIB_NLend, 5);
  SendText("S2");
  DevClear(kBoard, kAddress);
  PollStatus();  // a round trip: the adapter has taken every line before it
  EXPECT_EQ(adapter.server().counts().addressChanges, 3);
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"S1", "S1", "S1", "S2"}));
}

TEST_P(PrologixBackend, AGenuineAdapterTakesSecondaryAddresses) {
  kxtest::AdapterSession adapter(instrument, GetParam());
  const Addr4882_t secondary = kAddress | (0x60 << 8);
  Send(kBoard, secondary, "S1", 2, GPIB_NLend);
  EXPECT_FALSE(Failed());
  short status = -1;
  ReadStatusByte(kBoard, secondary, &status);
  EXPECT_EQ(status, 0x40);
  EXPECT_EQ(adapter.server().settings().secondary, 96);
  Send(kBoard, kAddress | (0x7F << 8), "S1", 2, GPIB_NLend);  // not a secondary address
  EXPECT_EQ(iberr, GPIB_EARG);
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"S1"}));
}

TEST_P(PrologixBackend, NoInstrumentAtTheAddress) {
  kxtest::AdapterSession adapter(instrument, GetParam());
  constexpr Addr4882_t kNobody = 28;
  short status = -1;
  ReadStatusByte(kBoard, kNobody, &status);
  EXPECT_EQ(ibsta, GPIB_ERR | GPIB_TIMO);
  EXPECT_EQ(iberr, GPIB_EABO);
  std::array<char, 8> buffer{};
  Receive(kBoard, kNobody, buffer.data(), buffer.size(), GPIB_STOPend);
  EXPECT_EQ(iberr, GPIB_EABO);
  EXPECT_EQ(ibcntl, 0);
  const std::array<Addr4882_t, 2> list = {kNobody, GPIB_NOADDR};
  std::array<Addr4882_t, 1> found = {0};
  FindLstn(kBoard, list.data(), found.data(), 1);
  EXPECT_FALSE(Failed());
  EXPECT_EQ(ibcntl, 0);
  // The adapter cannot tell that nobody took the bytes: the send completes.
  SendText("S1", GPIB_NLend, kNobody);
  EXPECT_FALSE(Failed());
  // And the instrument that is there still answers.
  EXPECT_EQ(PollStatus(), 0x40);
}

TEST_P(PrologixBackend, AReplySlowerThanOneAdapterTimeOutArrivesWithinTheDriverTimeOut) {
  auto slow = std::make_shared<SlowTalker>(instrument, 3300ms);
  instrument->expect().reply("late\n");
  kxtest::AdapterSession adapter(slow, GetParam(), Flavour::Genuine, 4500ms);
  SendText("G?");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReceiveText(64), "late\n");
  EXPECT_EQ(ibsta, GPIB_CMPL | GPIB_END);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3300ms);
  // The adapter's own limit is 3000 ms: the wait took a second read.
  EXPECT_EQ(adapter.server().counts().byCommand.at("read"), 2);
}

TEST_P(PrologixBackend, AServiceRequestThatNeverComes) {
  instrument->expect().noSrq();
  kxtest::AdapterSession adapter(instrument, GetParam());
  SendText("S1");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSrq(), 0);
  EXPECT_EQ(ibsta, GPIB_CMPL | GPIB_TIMO);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  // Polled with a growing pause, not as fast as the link allows.
  const long polls = adapter.server().counts().byCommand.at("srq");
  EXPECT_GE(polls, 5);
  EXPECT_LE(polls, 40);
}

// Each TestSRQ is one "++srq" to the adapter, answered at once; only the poll takes the
// request away.
TEST_P(PrologixBackend, TestSrqAsksTheAdapterOnceAndWaitsForNothing) {
  instrument->expect().noSrq();
  kxtest::AdapterSession adapter(instrument, GetParam());
  SendText("S1");
  TraceCapture trace;
  ExpectTestSrqFollowsTheRequest("S2", 0x40);
  EXPECT_EQ(adapter.server().counts().byCommand.at("srq"), 4);
  const auto asks = std::count_if(trace.lines.begin(), trace.lines.end(), [](const std::string& line) {
    return line.find("TestSRQ board=0") != std::string::npos && line.ends_with(" adapter=1");
  });
  EXPECT_EQ(asks, 4);
}

TEST_P(PrologixBackend, TheAdapterGoneMidSessionIsSaidOnceAndOpenedAgain) {
  kxtest::AdapterSession adapter(instrument, GetParam());
  SendText("S1");
  ASSERT_FALSE(Failed());
  TraceCapture trace;
  adapter.server().unplug();
  std::this_thread::sleep_for(100ms);
  for (int i = 0; i < 3; ++i) PollStatus();
  const auto gone = std::count_if(trace.lines.begin(), trace.lines.end(),
                                  [](const std::string& line) { return line.find("has gone") != std::string::npos; });
  EXPECT_EQ(gone, 1);
  if (GetParam() == Transport::Pty) {
    // The pty has vanished with the adapter: every call fails until it is back.
    EXPECT_EQ(iberr, GPIB_EDVR);
    EXPECT_TRUE(Failed());
  } else {
    // The port takes a new connection at once: the next call opens it again and goes on.
    EXPECT_FALSE(Failed());
    EXPECT_EQ(adapter.server().counts().byCommand.at("ver"), 2);
  }
}

TEST_P(PrologixBackend, TheTraceShowsTheAdapterAndTheLinesOfEachRoutine) {
  kxtest::AdapterSession adapter(instrument, GetParam());
  TraceCapture trace;
  SendText("S1");
  SendText("S2");
  ASSERT_EQ(trace.lines.size(), 3u);
  EXPECT_NE(trace.lines[0].find("gpibdrv: prologix adapter on " + adapter.path() + ": " +
                                std::string(sim::prologix::kGenuineVersion) +
                                "; a reply ends 1 ms after its last byte"),
            std::string::npos)
      << trace.lines[0];
  // The first routine opened the adapter: "++ver", the eight settings, "++addr", the data.
  EXPECT_NE(trace.lines[1].find(R"(Send board=0 addr=29 "S1\n" ibsta=0x0100 iberr=0 cnt=2 adapter=11)"),
            std::string::npos)
      << trace.lines[1];
  EXPECT_NE(trace.lines[2].find("adapter=1"), std::string::npos) << trace.lines[2];
}

TEST_P(PrologixBackend, ACompatibleIsSetUpWithoutSavecfgAndReachesOneToTwentyNine) {
  kxtest::AdapterSession adapter(instrument, GetParam(), Flavour::Compatible);
  SendText("S1");
  EXPECT_FALSE(Failed());
  SendText("S1", GPIB_NLend, 30);
  EXPECT_EQ(iberr, GPIB_EARG);
  const Addr4882_t secondary = 29 | (0x60 << 8);
  Send(kBoard, secondary, "S1", 2, GPIB_NLend);
  EXPECT_EQ(iberr, GPIB_EARG);
  PollStatus();
  EXPECT_EQ(adapter.server().counts().byCommand.count("savecfg"), 0u);
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"S1"}));
}

INSTANTIATE_TEST_SUITE_P(Transports, PrologixBackend, ::testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto& info) { return kxtest::TransportName(info.param); });

}  // namespace
