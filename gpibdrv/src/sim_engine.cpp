#include "sim_engine.h"

#include <algorithm>
#include <span>

namespace gpibdrv {
namespace {

// A device prepares its reply in its own time; a read waiting for it looks again this often.
constexpr auto kTalkPoll = std::chrono::milliseconds(2);

}  // namespace

void SimEngine::installDevice(int board, std::shared_ptr<BusDevice> device) {
  Board& target = boards_.at(static_cast<std::size_t>(board));
  target.device = std::move(device);
  target.partial.clear();
}

BusDevice* SimEngine::listenerAt(int board, int primary) {
  BusDevice* device = boards_.at(static_cast<std::size_t>(board)).device.get();
  return device && device->isListening() && device->primaryAddress() == primary ? device : nullptr;
}

BusDevice* SimEngine::listener(const Call& call) { return listenerAt(call.board, PrimaryAddress(call.address)); }

Outcome SimEngine::timeOut(Waiter& waiter, long count) {
  waiter.sleepFor(timeout_);
  return Failed(GPIB_EABO, count);
}

Outcome SimEngine::send(const Call& call, Waiter&) {
  Board& target = board(call);
  if (!target.inCharge) return Failed(GPIB_ECIC);
  BusDevice* device = listener(call);
  if (!device) return Failed(GPIB_ENOL);
  const int primary = PrimaryAddress(call.address);
  std::string& pending = target.partial[primary];
  const std::size_t room = kMaxMessageBytes - std::min(pending.size(), kMaxMessageBytes);
  pending.append(reinterpret_cast<const char*>(call.sendBuffer), std::min(room, static_cast<std::size_t>(call.count)));
  if (call.mode == GPIB_NULLend) return Completed(call.count);
  // EOI ends the message. The device gets it without the linefeed that terminates it.
  std::string message = std::move(pending);
  target.partial.erase(primary);
  if (call.mode == GPIB_DABend && !message.empty() && message.back() == '\n') message.pop_back();
  device->onMessage(message, Clock::now());
  return Completed(call.count);
}

Outcome SimEngine::receive(const Call& call, Waiter& waiter) {
  if (!board(call).inCharge) return Failed(GPIB_ECIC);
  const bool stopAtEos = call.mode != GPIB_STOPend;
  const auto eos = static_cast<std::uint8_t>(call.mode);
  const auto deadline = Clock::now() + timeout_;
  long received = 0;
  bool end = false;
  while (received < call.count && !end) {
    const auto now = Clock::now();
    std::size_t moved = 0;
    if (BusDevice* device = listener(call)) {
      // Reading up to an end-of-string byte goes byte by byte so that nothing after it is taken.
      const long room = stopAtEos ? 1 : call.count - received;
      bool eoi = false;
      moved = device->onTalk(std::span(call.receiveBuffer + received, static_cast<std::size_t>(room)), eoi, now);
      received += static_cast<long>(moved);
      end = moved > 0 && (eoi || (stopAtEos && call.receiveBuffer[received - 1] == eos));
    }
    if (moved > 0) continue;
    if (now >= deadline) return Failed(GPIB_EABO, received);
    waiter.until(std::min(deadline, now + kTalkPoll));
  }
  return {GPIB_CMPL | (end ? GPIB_END : 0), 0, received};
}

Outcome SimEngine::readStatusByte(const Call& call, Waiter& waiter) {
  if (!board(call).inCharge) return Failed(GPIB_ECIC);
  BusDevice* device = listener(call);
  if (!device) return timeOut(waiter, 0);
  *call.result = static_cast<short>(device->onSerialPoll(Clock::now()));
  return Completed(1);
}

std::optional<Clock::time_point> SimEngine::srqTime(const Call& call, Clock::time_point now) {
  BusDevice* device = board(call).device.get();
  return device && device->isListening() ? device->srqTime(now) : std::nullopt;
}

Outcome SimEngine::waitSrq(const Call& call, Waiter& waiter) {
  const auto deadline = Clock::now() + timeout_;
  for (;;) {
    const auto now = Clock::now();
    const std::optional<Clock::time_point> when = srqTime(call, now);
    if (when && *when <= now) {
      *call.result = 1;
      return {GPIB_CMPL | GPIB_SRQI, 0, 0};
    }
    if (now >= deadline) {
      // Not a failure: the callers read the result, 0 = no service request in time.
      *call.result = 0;
      return {GPIB_CMPL | GPIB_TIMO, 0, 0};
    }
    waiter.until(when ? std::min(*when, deadline) : deadline);
  }
}

Outcome SimEngine::testSrq(const Call& call, Waiter&) {
  const auto now = Clock::now();
  const std::optional<Clock::time_point> when = srqTime(call, now);
  *call.result = when && *when <= now ? 1 : 0;
  return {GPIB_CMPL | (*call.result ? GPIB_SRQI : 0), 0, 0};
}

Outcome SimEngine::devClear(const Call& call, Waiter&) {
  Board& target = board(call);
  if (!target.inCharge) return Failed(GPIB_ECIC);
  BusDevice* device = listener(call);
  if (!device) return Failed(GPIB_ENOL);
  target.partial.erase(PrimaryAddress(call.address));
  device->onDeviceClear(Clock::now());
  return Completed();
}

Outcome SimEngine::findLstn(const Call& call, Waiter&) {
  if (!board(call).inCharge) return Failed(GPIB_ECIC);
  long found = 0;
  for (const Addr4882_t* entry = call.padList; *entry != GPIB_NOADDR; ++entry) {
    if (PrimaryAddress(*entry) > kMaxPrimaryAddress) return Failed(GPIB_EARG, found);
    if (!listenerAt(call.board, PrimaryAddress(*entry))) continue;
    if (found >= call.limit) return Failed(GPIB_ETAB, found);
    call.resultList[found++] = *entry;
  }
  return Completed(found);
}

Outcome SimEngine::sendIfc(const Call& call, Waiter&) {
  Board& target = board(call);
  // Interface clear makes the board controller-in-charge and abandons unfinished messages.
  target.inCharge = true;
  target.partial.clear();
  return Completed();
}

}  // namespace gpibdrv
