// What other threads know of a call in progress: a flag that ends its waits (device_abort on
// the abort channel, the connection going away) and when its bus I/O runs out of time
// (io_timeout, counted from the moment the I/O starts, after any wait for a lock).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace gateway {

class CallControl {
 public:
  using Clock = std::chrono::steady_clock;

  bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }
  void cancel() { cancelled_.store(true, std::memory_order_release); }

  /// The handler starts its bus I/O, which may take timeoutMs.
  void startIo(std::uint32_t timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    deadline_.store(deadline.time_since_epoch().count(), std::memory_order_release);
  }
  std::optional<Clock::time_point> ioDeadline() const {
    const Clock::rep ticks = deadline_.load(std::memory_order_acquire);
    if (ticks == 0) return std::nullopt;
    return Clock::time_point(Clock::duration(ticks));
  }
  void reset() {
    cancelled_.store(false, std::memory_order_release);
    deadline_.store(0, std::memory_order_release);
  }

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<Clock::rep> deadline_{0};
};

}  // namespace gateway
