// The driver's front end, one per process whoever loads it: the settings, the backend they
// choose, the lock, argument checks, injected faults, the simulated bus's latency, the bus
// trace, and the outcome globals. Every exported routine and every simbus:: control goes
// through here.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backend.h"
#include "call.h"
#include "settings.h"
#include "trace.h"

namespace gpibdrv {

class Driver {
 public:
  static Driver& instance();

  /// Runs one routine and leaves its outcome in ibsta, iberr, ibcnt and ibcntl as well.
  Outcome run(const Call& call);

  void reset();
  void installDevice(int board, std::shared_ptr<BusDevice> device);
  void setTimeout(std::chrono::milliseconds timeout);
  void setLatency(std::chrono::microseconds latency);
  void setControllerInCharge(int board, bool inCharge);
  void injectError(Routine routine, int iberr, int count);
  void setTraceSink(std::function<void(std::string_view)> sink);

 private:
  struct Injection {
    int iberr = 0;
    int remaining = 0;
  };

  Driver() = default;
  std::unique_lock<std::mutex> lockStarted();
  void start();
  /// The controls of the simulated bus, when the backend is one.
  SimControls* simControls() { return backend_ ? backend_->simControls() : nullptr; }
  void fail(const std::string& message);
  /// A one-line message for the technician: on standard error and in the bus trace.
  void notice(const std::string& message);
  /// Runs the call on the backend; note gets the backend's addition to the trace line.
  Outcome dispatch(const Call& call, std::unique_lock<std::mutex>& lock, std::string& note);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool broken_ = false;  // the backend could not start (bad rack, missing library): EDVR
  Settings settings_;
  Trace trace_;
  // Shared with the calls in flight: one that waits with the lock released keeps the backend
  // it started on even if simbus::Reset() replaces it meanwhile.
  std::shared_ptr<Backend> backend_;
  std::chrono::microseconds latency_{0};
  std::array<Injection, kRoutineCount> injections_{};
};

/// Writes the outcome into ibsta, iberr, ibcnt and ibcntl.
void PublishGlobals(const Outcome& outcome);

/// The iberr a call's arguments earn before it reaches the bus, if any.
std::optional<int> CheckArguments(const Call& call);

}  // namespace gpibdrv
