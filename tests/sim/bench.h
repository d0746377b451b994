// A test bench for the rack model itself: messages go straight to the BusDevice entries on a
// clock the test owns, so slow commands and service requests are checked without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/default_rack.h"
#include "sim/rack.h"

namespace simtest {

using Clock = gpibdrv::Clock;

/// What one message gave: its reply bytes, the status byte of the poll after the service
/// request (or of a poll without one) and whether service was requested at all.
struct Exchange {
  std::string reply;
  std::uint8_t status = 0;
  bool srq = false;
};

class Bench {
 public:
  explicit Bench(sim::RackConfig config = sim::DefaultRack()) : rack(std::move(config)) {}

  /// Sends, reads the whole reply, waits (on the test's clock) for the service request and
  /// polls: one transaction as the controller runs it.
  Exchange send(std::string_view message) {
    rack.onMessage(message, now);
    Exchange e;
    e.reply = readAll();
    const auto when = rack.srqTime(now);
    e.srq = when.has_value();
    if (when && *when > now) now = *when;
    e.status = rack.onSerialPoll(now);
    return e;
  }
  /// Sends each message and expects plain completion (status 0x40).
  void setUp(const std::vector<std::string>& messages);
  /// Every reply byte that is pending.
  std::string readAll() {
    std::string out;
    std::uint8_t buf[64];
    for (;;) {
      bool eoi = false;
      const std::size_t n = rack.onTalk(buf, eoi, now);
      out.append(reinterpret_cast<const char*>(buf), n);
      if (eoi || n == 0) return out;
    }
  }
  /// The samples of "R1D<n>", decoded high byte first.
  std::vector<int> samples(int n);
  sim::Card& card(int slot) { return *rack.card(slot); }
  sim::AmplifierState& amp(int slot) { return *rack.card(slot)->amp; }

  sim::Rack rack;
  Clock::time_point now{std::chrono::seconds(1000)};
};

/// The nine-character header of a binary command for a channel.
std::string Header(bool read, int channel, int opcode);

}  // namespace simtest
