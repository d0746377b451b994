#include "driver.h"

#include <cstdio>
#include <exception>

#include "backends.h"

namespace gpibdrv {
namespace {

using Method = Outcome (Backend::*)(const Call&, Waiter&);

// Indexed by Routine.
constexpr std::array<Method, kRoutineCount> kMethods = {
    &Backend::send,     &Backend::receive,  &Backend::readStatusByte, &Backend::waitSrq,
    &Backend::devClear, &Backend::findLstn, &Backend::sendIfc,        &Backend::testSrq,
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
    case Routine::TestSRQ:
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
  // A trace that cannot be written is told once and costs the bus nothing.
  if (std::string traceProblem; !trace_.configure(settings_.trace, traceProblem)) notice(traceProblem);
  for (const std::string& line : settings_.problems) notice(line);
  std::string problem;
  // The old backend goes first: a library it loaded or a link it holds is released before
  // the new one takes the board.
  backend_.reset();
  backend_ = StartBackend({settings_, [this](const std::string& line) { notice(line); },
                           [this](const std::string& line) { trace_.write(line); }},
                          problem);
  if (!backend_) fail(problem);
}

Outcome Driver::dispatch(const Call& call, std::unique_lock<std::mutex>& lock, std::string& note) {
  if (broken_ || !backend_) return Failed(GPIB_EDVR);
  if (const std::optional<int> iberr = CheckArguments(call)) return Failed(*iberr);
  Injection& injection = injections_[Index(call.routine)];
  if (injection.remaining > 0) {
    --injection.remaining;
    return Failed(injection.iberr);
  }
  const std::shared_ptr<Backend> backend = backend_;
  Waiter waiter(lock, changed_);
  if (backend->simControls() && latency_.count() > 0) waiter.sleepFor(latency_);
  try {
    const Outcome outcome = (backend.get()->*kMethods[Index(call.routine)])(call, waiter);
    if (trace_.enabled()) note = backend->traceNote();
    return outcome;
  } catch (const std::exception& e) {
    notice(std::string("gpibdrv: ") + call.entry + " failed: " + e.what());
    return Failed(GPIB_EDVR);
  }
}

Outcome Driver::run(const Call& call) {
  std::unique_lock<std::mutex> lock = lockStarted();
  std::string note;
  const Outcome outcome = dispatch(call, lock, note);
  PublishGlobals(outcome);
  if (trace_.enabled()) {
    std::string line = DescribeCall(call, outcome);
    if (!note.empty()) line += " " + note;
    trace_.write(line);
  }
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
  if (SimControls* bus = simControls(); bus && ValidBoard(board)) bus->installDevice(board, std::move(device));
  changed_.notify_all();
}

void Driver::setTimeout(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock = lockStarted();
  if (SimControls* bus = simControls()) bus->setTimeout(timeout);
  changed_.notify_all();
}

void Driver::setLatency(std::chrono::microseconds latency) {
  std::unique_lock<std::mutex> lock = lockStarted();
  latency_ = latency;
}

void Driver::setControllerInCharge(int board, bool inCharge) {
  std::unique_lock<std::mutex> lock = lockStarted();
  if (SimControls* bus = simControls(); bus && ValidBoard(board)) bus->setControllerInCharge(board, inCharge);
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
