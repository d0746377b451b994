// Watches the SRQ line of each board a client cares about (SRQ enabled on a link, or a bus
// status query), with one thread per board blocked in the driver's WaitSRQ. When SRQ rises it
// tells the gateway once; it looks again only after a bus call on that board that can clear the
// request (a serial poll, a clear), so a request nobody polls does not fill the bus trace.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "device_name.h"

namespace gateway {

class SrqMonitor {
 public:
  using Notify = std::function<void(int board)>;

  explicit SrqMonitor(Notify onRise) : onRise_(std::move(onRise)) {}
  ~SrqMonitor();
  SrqMonitor(const SrqMonitor&) = delete;
  SrqMonitor& operator=(const SrqMonitor&) = delete;

  /// Starts watching the board (once).
  void watch(int board);
  /// A call on the board may have cleared SRQ: look at the line again.
  void kick(int board);
  /// Whether SRQ is asserted on the board now, watching it first if need be.
  bool asserted(int board);
  /// Stops every watcher; each returns at its WaitSRQ's time limit at the latest.
  void stop();

 private:
  struct Board {
    std::thread thread;
    bool watched = false;
    bool asserted = false;
    bool waiting = false;  // blocked in WaitSRQ: SRQ was not asserted when it started
    bool answered = false; // a WaitSRQ has returned since the watch began
    bool kicked = false;
    std::chrono::steady_clock::time_point waitStart{};
  };

  void run(int board);

  Notify onRise_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<Board, kMaxBoard + 1> boards_{};
  bool stopping_ = false;
};

}  // namespace gateway
