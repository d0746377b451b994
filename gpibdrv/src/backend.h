// What the front end of the driver needs from a backend: the seven routines on arguments the
// front end has already checked (board index, buffers, counts, modes).
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "call.h"
#include "gpibdrv/bus_device.h"

namespace gpibdrv {

/// Lets a backend wait with the driver's lock released, so that other threads can use the
/// driver meanwhile; any change to the bus wakes the waiter early.
class Waiter {
 public:
  Waiter(std::unique_lock<std::mutex>& lock, std::condition_variable& changed) : lock_(lock), changed_(changed) {}
  /// Returns at deadline or earlier when the bus changed; callers re-check their condition.
  void until(std::chrono::steady_clock::time_point deadline) { changed_.wait_until(lock_, deadline); }
  /// Sleeps the whole duration (a slow bus), with the lock released.
  void sleepFor(std::chrono::steady_clock::duration duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) until(deadline);
  }

 private:
  std::unique_lock<std::mutex>& lock_;
  std::condition_variable& changed_;
};

/// The simbus:: controls of a simulated bus. Only the sim backend has them; on any other
/// backend they change nothing.
class SimControls {
 public:
  virtual void installDevice(int board, std::shared_ptr<BusDevice> device) = 0;
  virtual void setTimeout(std::chrono::milliseconds timeout) = 0;
  virtual void setControllerInCharge(int board, bool inCharge) = 0;

 protected:
  ~SimControls() = default;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Outcome send(const Call& call, Waiter& waiter) = 0;
  virtual Outcome receive(const Call& call, Waiter& waiter) = 0;
  virtual Outcome readStatusByte(const Call& call, Waiter& waiter) = 0;
  virtual Outcome waitSrq(const Call& call, Waiter& waiter) = 0;
  /// Whether SRQ is asserted now, without waiting for it.
  virtual Outcome testSrq(const Call& call, Waiter& waiter) = 0;
  virtual Outcome devClear(const Call& call, Waiter& waiter) = 0;
  virtual Outcome findLstn(const Call& call, Waiter& waiter) = 0;
  virtual Outcome sendIfc(const Call& call, Waiter& waiter) = 0;

  /// The simulated bus behind this backend, or null for a real one.
  virtual SimControls* simControls() { return nullptr; }
  /// What the routine just run cost beyond the bus (a network backend's round trips), for
  /// the end of its trace line; empty when there is nothing to add.
  virtual std::string traceNote() const { return {}; }
};

}  // namespace gpibdrv
