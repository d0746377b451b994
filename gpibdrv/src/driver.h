// The driver's front end, one per process whoever loads it: the settings, the chosen backend,
// the lock, argument checks, injected faults, the slow-bus latency, the bus trace, and the
// outcome globals. Every exported routine and every simbus:: control goes through here.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "call.h"
#include "linux_gpib.h"
#include "settings.h"
#include "sim_engine.h"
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
  void startSim();
  void fail(const std::string& message);
  /// A one-line message for the technician: on standard error and in the bus trace.
  void notice(const std::string& message);
  Outcome dispatch(const Call& call, std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool broken_ = false;  // the backend cannot work (bad rack, missing library): EDVR
  Settings settings_;
  Trace trace_;
  SimEngine sim_;
  LinuxGpib linuxGpib_;
  Backend* backend_ = &sim_;
  std::chrono::microseconds latency_{0};
  std::array<Injection, kRoutineCount> injections_{};
};

/// Writes the outcome into ibsta, iberr, ibcnt and ibcntl.
void PublishGlobals(const Outcome& outcome);

/// The iberr a call's arguments earn before it reaches the bus, if any.
std::optional<int> CheckArguments(const Call& call);

}  // namespace gpibdrv
