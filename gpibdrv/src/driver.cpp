#include "driver.h"

#include <cstdio>
#include <exception>

#include "sim/instrument_factory.h"

namespace gpibdrv {
namespace {

using Method = Outcome (Backend::*)(const Call&, Waiter&);

// Indexed by Routine.
constexpr std::array<Method, kRoutineCount> kMethods = {
    &Backend::send,     &Backend::receive,  &Backend::readStatusByte, &Backend::waitSrq,
    &Backend::devClear, &Backend::findLstn, &Backend::sendIfc,
};

constexpr std::size_t Index(Routine routine) { return static_cast<std::size_t>(routine); }
bool ValidBoard(int board) { return board >= 0 && board < kBoardCount; }

bool CountAndBufferBad(long count, const void* buffer) { return count < 0 || (count > 0 && buffer == nullptr); }

bool ValidTermination(int mode) { return mode == GPIB_STOPend || (mode >= 0 && mode <= 0xFF); }

}  // namespace

std::optional<int> CheckArguments(const Call& call) {
  if (!ValidBoard(call.board)) return GPIB_ENEB;
  if (call.addressed && PrimaryAddress(call.address) > kMaxPrimaryAddress) return GPIB_EARG;
  bool bad = false;
  switch (call.routine) {
    case Routine::Send:
      bad = CountAndBufferBad(call.count, call.sendBuffer) || call.mode < GPIB_NULLend || call.mode > GPIB_DABend;
      break;
    case Routine::Receive:
      bad = CountAndBufferBad(call.count, call.receiveBuffer) || !ValidTermination(call.mode);
      break;
    case Routine::ReadStatusByte:
    case Routine::WaitSRQ:
      bad = call.result == nullptr;
      break;
    case Routine::FindLstn:
      bad = call.padList == nullptr || call.resultList == nullptr || call.limit < 0;
      break;
    case Routine::DevClear:
    case Routine::SendIFC:
      break;
  }
  return bad ? std::optional<int>(GPIB_EARG) : std::nullopt;
}

Driver& Driver::instance() {
  static Driver driver;
  return driver;
}

std::unique_lock<std::mutex> Driver::lockStarted() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_) start();
  return lock;
}

void Driver::notice(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  trace_.write(message);
}

void Driver::fail(const std::string& message) {
  broken_ = true;
  notice(message);
}

void Driver::start() {
  started_ = true;
  broken_ = false;
  settings_ = ReadSettings();
  injections_ = {};
  latency_ = settings_.latency;
  std::string problem;
  if (!trace_.configure(settings_.trace, problem)) notice(problem);
  for (const std::string& line : settings_.problems) notice(line);
  sim_.reset(settings_.timeout);
  linuxGpib_.unload();
  switch (settings_.backend) {
    case BackendKind::Sim:
      backend_ = &sim_;
      startSim();
      break;
    case BackendKind::LinuxGpib:
      backend_ = &linuxGpib_;
      if (!linuxGpib_.load(settings_.linuxGpibLibrary, problem)) fail(problem);
      break;
    case BackendKind::Unknown:
      fail("gpibdrv: unknown GPIBDRV_BACKEND=" + settings_.backendName + " (use sim or linux-gpib)");
      break;
  }
}

void Driver::startSim() {
  std::string error;
  sim::SimSetup setup;
  try {
    setup = sim::MakeInstrument(settings_.rackFile, &error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) {
    fail(error);
    return;
  }
  if (!setup.device) return;
  if (!ValidBoard(setup.board)) {
    fail("gpibdrv: the rack names board " + std::to_string(setup.board) + " (boards are 0 to 15)");
    return;
  }
  sim_.installDevice(setup.board, std::move(setup.device));
  sim_.setControllerInCharge(setup.board, !setup.boardNotCic);
}

Outcome Driver::dispatch(const Call& call, std::unique_lock<std::mutex>& lock) {
  if (broken_) return Failed(GPIB_EDVR);
  if (const std::optional<int> iberr = CheckArguments(call)) return Failed(*iberr);
  Injection& injection = injections_[Index(call.routine)];
  if (injection.remaining > 0) {
    --injection.remaining;
    return Failed(injection.iberr);
  }
  Waiter waiter(lock, changed_);
  if (backend_ == &sim_ && latency_.count() > 0) waiter.sleepFor(latency_);
  try {
    return (backend_->*kMethods[Index(call.routine)])(call, waiter);
  } catch (const std::exception& e) {
    notice(std::string("gpibdrv: ") + call.entry + " failed: " + e.what());
    return Failed(GPIB_EDVR);
  }
}

Outcome Driver::run(const Call& call) {
  std::unique_lock<std::mutex> lock = lockStarted();
  const Outcome outcome = dispatch(call, lock);
  PublishGlobals(outcome);
  if (trace_.enabled()) trace_.write(DescribeCall(call, outcome));
  changed_.notify_all();
  return outcome;
}

void Driver::reset() {
  std::unique_lock<std::mutex> lock(mutex_);
  start();
  changed_.notify_all();
}

void Driver::installDevice(int board, std::shared_ptr<BusDevice> device) {
  std::unique_lock<std::mutex> lock = lockStarted();
  if (ValidBoard(board)) sim_.installDevice(board, std::move(device));
  changed_.notify_all();
}

void Driver::setTimeout(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock = lockStarted();
  sim_.setTimeout(timeout);
  changed_.notify_all();
}

void Driver::setLatency(std::chrono::microseconds latency) {
  std::unique_lock<std::mutex> lock = lockStarted();
  latency_ = latency;
}

void Driver::setControllerInCharge(int board, bool inCharge) {
  std::unique_lock<std::mutex> lock = lockStarted();
  if (ValidBoard(board)) sim_.setControllerInCharge(board, inCharge);
}

void Driver::injectError(Routine routine, int iberr, int count) {
  std::unique_lock<std::mutex> lock = lockStarted();
  if (Index(routine) < injections_.size()) injections_[Index(routine)] = {iberr, count};
}

void Driver::setTraceSink(std::function<void(std::string_view)> sink) {
  std::unique_lock<std::mutex> lock = lockStarted();
  trace_.setSink(std::move(sink));
}

}  // namespace gpibdrv
