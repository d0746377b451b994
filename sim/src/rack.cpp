#include "sim/rack.h"

#include <algorithm>

#include "session.h"
#include "signal_model.h"

namespace sim {
namespace {

int LowestOccupiedSlot(const RackConfig& config) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (config.cards[static_cast<std::size_t>(slot)]) return slot;
  }
  return -1;
}

// Printable ASCII only; a trailing carriage return or blanks are line noise, not content.
bool Printable(std::string_view m) {
  return std::all_of(m.begin(), m.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string_view TrimLineEnd(std::string_view m) {
  while (!m.empty() && (m.back() == '\r' || m.back() == ' ')) m.remove_suffix(1);
  return m;
}

}  // namespace

Rack::Rack(RackConfig config) : initial_(std::move(config)), state_(initial_) { reset(); }

void Rack::reset(std::optional<std::uint64_t> seed) {
  if (seed) initial_.seed = *seed;
  state_ = initial_;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto& card = state_.cards[static_cast<std::size_t>(slot)];
    if (card && card->amp) SeedNoise(*card->amp, state_.seed, slot);
  }
  selected_ = LowestOccupiedSlot(state_);
  reply_.clear();
  replyPos_ = 0;
  status_ = 0;
  srqWanted_ = false;
  awaitingRead_ = false;
  doneAt_ = {};
}

Card* Rack::card(int slot) {
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  auto& c = state_.cards[static_cast<std::size_t>(slot)];
  return c ? &*c : nullptr;
}

const Card* Rack::card(int slot) const { return const_cast<Rack*>(this)->card(slot); }

void Rack::setDurations(std::chrono::milliseconds balance, std::chrono::milliseconds autoZero) {
  state_.balanceTime = balance;
  state_.autoZeroTime = autoZero;
}

Outcome Rack::execute(std::string_view message) {
  message = TrimLineEnd(message);
  if (message.empty() || message.size() > kMaxMessage || !Printable(message))
    return Status(kStatusInvalidCommand);
  Session session{state_, selected_};
  if (message.front() == '<' || message.front() == '>') return ExecutePrimitive(session, message);
  return ExecuteAscii(session, message);
}

void Rack::onMessage(std::string_view message, gpibdrv::Clock::time_point now) {
  Outcome outcome;
  if (now < doneAt_) {
    // Still busy with a balance or auto-zero: the message is refused, not queued.
    outcome.status = kStatusBusError;
  } else {
    outcome = execute(message);
  }
  outcome.status |= state_.faults.takeStatusBits(message);
  if (outcome.hasReply) state_.faults.applyReplyFault(message, outcome.reply);
  finish(std::move(outcome), now);
}

void Rack::finish(Outcome outcome, gpibdrv::Clock::time_point now) {
  reply_ = std::move(outcome.reply);
  replyPos_ = 0;
  // Commands never end with the in-progress bit (the poll shows it while they run); only an
  // injected status fault brings it, and then the completed command reports it beside RQS.
  status_ = static_cast<std::uint8_t>(outcome.status & ~kStatusRqs);
  doneAt_ = std::max(doneAt_, now + outcome.busy);
  srqWanted_ = !state_.faults.takeSrqSuppression();
  awaitingRead_ = outcome.hasReply && !reply_.empty();
}

std::size_t Rack::onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) {
  eoi = false;
  const std::size_t n = std::min(out.size(), reply_.size() - replyPos_);
  std::copy_n(reply_.begin() + static_cast<std::ptrdiff_t>(replyPos_), n, out.begin());
  replyPos_ += n;
  if (n > 0 && replyPos_ == reply_.size()) {
    eoi = true;
    reply_.clear();
    replyPos_ = 0;
    // The reply has gone out; the service request follows it.
    awaitingRead_ = false;
    doneAt_ = std::max(doneAt_, now);
  }
  return n;
}

std::uint8_t Rack::onSerialPoll(gpibdrv::Clock::time_point now) {
  if (now < doneAt_) return kStatusInProgress;
  if (srqWanted_ && !awaitingRead_) {
    srqWanted_ = false;
    return static_cast<std::uint8_t>(kStatusRqs | status_);
  }
  return status_;
}

std::optional<gpibdrv::Clock::time_point> Rack::srqTime(gpibdrv::Clock::time_point) {
  if (!srqWanted_ || awaitingRead_) return std::nullopt;
  return doneAt_;
}

void Rack::onDeviceClear(gpibdrv::Clock::time_point now) {
  reply_.clear();
  replyPos_ = 0;
  status_ = 0;
  srqWanted_ = false;
  awaitingRead_ = false;
  doneAt_ = now;
}

}  // namespace sim
