// Watches the SRQ line of each board a client cares about (SRQ enabled on a link) and tells
// the gateway once per rise; after a serial poll or a clear, SRQ still asserted is a new
// request. The handlers look at the line right after each bus call on a watched board, so the
// interrupt for a request their call raised goes out before their reply. Between calls one
// thread per board waits in the driver's WaitSRQ, but only once the board has been quiet for
// a moment: a WaitSRQ in progress would otherwise be woken by every bus call of the handlers.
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
  using Clock = std::chrono::steady_clock;
  /// How long a board is quiet before its thread waits in WaitSRQ.
  static constexpr auto kQuiet = std::chrono::milliseconds(2);

  explicit SrqMonitor(Notify onRise) : onRise_(std::move(onRise)) {}
  ~SrqMonitor();
  SrqMonitor(const SrqMonitor&) = delete;
  SrqMonitor& operator=(const SrqMonitor&) = delete;

  /// Starts watching the board (once).
  void watch(int board);
  /// A handler's bus call on the board has ended; answered says it was a serial poll or a
  /// clear, which ends the request told before. Returns once a rise is told, whether this
  /// call or the watch thread saw it.
  void afterCall(int board, bool answered);
  /// Whether SRQ is asserted on the board now.
  static bool asserted(int board);
  /// Stops every watcher; each returns at its WaitSRQ's time limit at the latest.
  void stop();

 private:
  struct Board {
    std::thread thread;
    bool watched = false;
    bool told = false;  // a rise was told and no poll or clear has answered it yet
    int telling = 0;    // tells in progress
    unsigned changes = 0;  // of told: a look begun before the last one is out of date
    Clock::time_point lastCall{};
  };

  /// Takes what a look at the line found; true when it is a rise to tell.
  bool record(Board& b, bool srq, unsigned lookedAt);
  /// Tells of the rise record() found, with the lock released meanwhile.
  void tell(std::unique_lock<std::mutex>& lock, Board& b, int board);
  void run(int board);

  Notify onRise_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  std::condition_variable toldAll_;
  std::array<Board, kMaxBoard + 1> boards_{};
  bool stopping_ = false;
};

}  // namespace gateway
