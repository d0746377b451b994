// A test bench for the rack: one transaction per message, as the controller runs it. Built
// for the model alone, messages go straight to the BusDevice entries on a clock the test
// owns; built with SIMTEST_THROUGH_DRIVER, the same transactions run through the board
// driver's C routines with the rack installed on the simulated bus.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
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
  explicit Bench(sim::RackConfig config = sim::DefaultRack());
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  /// Sends, reads the whole reply, waits for the service request and polls.
  Exchange send(std::string_view message);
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

  std::shared_ptr<sim::Rack> device;
  sim::Rack& rack;
  Clock::time_point now{std::chrono::seconds(1000)};
};

/// The nine-character header of a binary command for a channel.
std::string Header(bool read, int channel, int opcode);

}  // namespace simtest
