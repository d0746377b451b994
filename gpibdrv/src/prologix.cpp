#include "prologix.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "backends.h"
#include "wait_by_testing.h"

namespace gpibdrv {
namespace {

using namespace std::chrono_literals;
using prologix::AdapterAddress;
using Wait = prologix::AdapterLink::Wait;

// The adapter answers "++ver" and "++srq" at once; no answer in this time is no adapter.
constexpr auto kAnswerWait = 1000ms;
// "++ver" is asked twice when the first goes unanswered, the second time for longer.
constexpr std::array kVersionWaits = {kAnswerWait, 2000ms};
// The listener search polls with this adapter time-out: a device answers a serial poll
// within microseconds, so only the absent addresses wait for it.
constexpr auto kProbeTimeout = 10ms;

int Key(const AdapterAddress& address) { return address.primary | (address.secondary << 8); }

/// The command and data lines in text: its unescaped linefeeds.
int LinesIn(std::string_view text) {
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0x1B) {
      ++i;
    } else if (text[i] == '\n') {
      ++lines;
    }
  }
  return lines;
}

}  // namespace

Prologix::Prologix(prologix::Target target, std::chrono::milliseconds timeout, Notice notice, Notice record)
    : target_(std::move(target)), timeout_(timeout), notice_(std::move(notice)), record_(std::move(record)) {}

std::chrono::milliseconds Prologix::adapterTimeout() const {
  return std::clamp(timeout_, std::chrono::milliseconds(1), std::chrono::milliseconds(prologix::kMaxReadTimeoutMs));
}

std::string Prologix::traceNote() const { return "adapter=" + std::to_string(linesSent_); }

bool Prologix::ready() {
  linesSent_ = 0;
  if (link_.hungUp()) {
    // Gone since the last routine: said once, then opened again at once.
    problem_ = "gpibdrv: the prologix adapter on " + prologix::DescribeTarget(target_) + " has gone";
    lose();
  }
  if (link_.isOpen()) return true;
  if (!link_.open(target_, problem_) || !identify()) {
    lose();
    return false;
  }
  return true;
}

bool Prologix::identify() {
  addressed_.reset();
  eoiOn_ = true;
  leftovers_.clear();
  discardStale();
  std::string version;
  Got got = Got::Nothing;
  // A compatible built on a board that resets when its port opens misses the first question
  // while it boots; it is asked once more and given longer.
  for (const auto wait : kVersionWaits) {
    const auto asked = Clock::now();
    if (!transmit(std::string(prologix::kVersionCommand))) return false;
    got = replyLine(asked + wait, version);
    if (got != Got::Nothing) break;
  }
  if (got != Got::Line || version.empty()) {
    if (got != Got::Lost) problem_ = "gpibdrv: " + prologix::DescribeTarget(target_) +
                                     " answers nothing to ++ver: not a Prologix-style GPIB adapter";
    return false;
  }
  timing_ = prologix::TimingFor(link_.kind(), link_.latencyTimer());
  caps_ = prologix::CapabilitiesOf(version);
  lines_.clear();
  prologix::AppendSetup(lines_, caps_, adapterTimeout());
  if (!transmit(lines_)) return false;
  outage_ = false;
  record_("gpibdrv: prologix adapter on " + prologix::DescribeTarget(target_) + ": " + version +
          "; a reply ends " + std::to_string(timing_.settle.count()) + " ms after its last byte");
  return true;
}

void Prologix::lose() {
  link_.close();
  addressed_.reset();
  if (!outage_) notice_(problem_);
  outage_ = true;
}

Outcome Prologix::lost() {
  lose();
  return Failed(GPIB_EDVR);
}

bool Prologix::transmit(const std::string& lines) {
  linesSent_ += LinesIn(lines);
  return link_.write(lines, problem_);
}

void Prologix::discardStale() {
  inbox_.clear();
  link_.drain();
}

Prologix::Got Prologix::replyLine(Clock::time_point deadline, std::string& line) {
  for (;;) {
    std::size_t used = 0;
    if (const std::optional<std::string_view> first = prologix::FirstLine(inbox_, used)) {
      line = std::string(*first);
      inbox_.erase(0, used);
      return Got::Line;
    }
    const Wait wait = link_.read(inbox_, deadline, problem_);
    if (wait == Wait::Lost) return Got::Lost;
    if (wait == Wait::Quiet) return Got::Nothing;
  }
}

void Prologix::addressTo(const AdapterAddress& address) {
  if (addressed_ == address) return;
  prologix::AppendAddress(lines_, address);
  addressed_ = address;
}

void Prologix::setEoi(bool on) {
  if (eoiOn_ == on) return;
  lines_ += on ? prologix::kEoiOnCommand : prologix::kEoiOffCommand;
  eoiOn_ = on;
}

std::optional<AdapterAddress> Prologix::begin(const Call& call, Outcome& failure) {
  if (!ready()) {
    failure = Failed(GPIB_EDVR);
    return std::nullopt;
  }
  std::optional<AdapterAddress> address = prologix::ToAdapter(call.address, caps_);
  if (!address) failure = Failed(GPIB_EARG);
  return address;
}

Outcome Prologix::send(const Call& call, Waiter&) {
  Outcome failure;
  const std::optional<AdapterAddress> address = begin(call, failure);
  if (!address) return failure;
  lines_.clear();
  addressTo(*address);
  // Without an end the bytes wait at the device for a later send; EOI goes off meanwhile.
  setEoi(call.mode != GPIB_NULLend);
  const bool linefeed = call.mode == GPIB_NLend;
  if (call.count > 0 || linefeed) {
    prologix::AppendData(lines_, std::span(call.sendBuffer, static_cast<std::size_t>(call.count)), linefeed);
  }
  // A new message discards whatever the device had still to say.
  leftovers_.erase(Key(*address));
  if (!transmit(lines_)) return lost();
  return Completed(call.count);
}

Outcome Prologix::receive(const Call& call, Waiter&) {
  Outcome failure;
  const std::optional<AdapterAddress> address = begin(call, failure);
  if (!address) return failure;
  // Nothing to take: as on every board, the talker is not even asked.
  if (call.count == 0) return Completed();
  const int key = Key(*address);
  if (const auto left = leftovers_.find(key); left != leftovers_.end()) {
    Leftover rest = std::move(left->second);
    leftovers_.erase(left);
    return deliver(call, key, std::move(rest.bytes), rest.eoi);
  }
  lines_.clear();
  addressTo(*address);
  const std::optional<std::uint8_t> stopByte =
      call.mode == GPIB_STOPend ? std::nullopt : std::optional<std::uint8_t>(static_cast<std::uint8_t>(call.mode));
  std::optional<ReadResult> reply = readReply(stopByte);
  if (!reply) return lost();
  if (reply->timedOut) {
    const std::size_t n = std::min(reply->bytes.size(), static_cast<std::size_t>(call.count));
    if (n > 0) std::memcpy(call.receiveBuffer, reply->bytes.data(), n);
    return Failed(GPIB_EABO, static_cast<long>(n));
  }
  return deliver(call, key, std::move(reply->bytes), reply->eoi);
}

Outcome Prologix::deliver(const Call& call, int key, std::string bytes, bool eoi) {
  std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(call.count));
  bool atStopByte = false;
  if (call.mode != GPIB_STOPend) {
    const std::size_t stop = bytes.find(static_cast<char>(call.mode));
    atStopByte = stop != std::string::npos && stop < n;
    if (atStopByte) n = stop + 1;
  }
  if (n > 0) std::memcpy(call.receiveBuffer, bytes.data(), n);
  if (n < bytes.size()) leftovers_[key] = Leftover{bytes.substr(n), eoi};
  // END stands for EOI with the last byte or the end-of-string byte, as on every board.
  const bool end = (eoi && n == bytes.size()) || atStopByte;
  return {GPIB_CMPL | (end ? GPIB_END : 0), 0, static_cast<long>(n)};
}

std::optional<Prologix::ReadResult> Prologix::readReply(std::optional<std::uint8_t> stopByte) {
  discardStale();
  prologix::AppendRead(lines_, stopByte);
  if (!transmit(lines_)) return std::nullopt;
  ReadResult result;
  const auto giveUp = Clock::now() + timeout_;
  auto quietSince = Clock::now();
  for (;;) {
    const Wait wait = link_.read(result.bytes, quietSince + adapterTimeout() + timing_.margin, problem_);
    if (wait == Wait::Lost) return std::nullopt;
    if (wait == Wait::Quiet) {
      // The adapter's read has given up; a longer time-out is made of several reads.
      if (Clock::now() >= giveUp) {
        result.timedOut = true;
        return result;
      }
      lines_.clear();
      prologix::AppendRead(lines_, stopByte);
      if (!transmit(lines_)) return std::nullopt;
      quietSince = Clock::now();
      continue;
    }
    quietSince = Clock::now();
    // A marker (or stop byte) last is the end only if nothing follows it: within a reply
    // the next byte comes at once.
    for (prologix::ReadEnd end = prologix::ScanRead(result.bytes, stopByte); end.possible;
         end = prologix::ScanRead(result.bytes, stopByte)) {
      const Wait more = link_.read(result.bytes, Clock::now() + timing_.settle, problem_);
      if (more == Wait::Lost) return std::nullopt;
      if (more == Wait::Quiet) {
        result.bytes.resize(end.dataLength);
        result.eoi = end.eoi;
        return result;
      }
    }
    // The whole read is bounded by the time-out, as on every board, even while bytes keep
    // coming without an end (a talker that never sets EOI, something else on the port).
    if (Clock::now() >= giveUp) {
      result.timedOut = true;
      return result;
    }
  }
}

Prologix::Got Prologix::poll(const AdapterAddress& address, std::chrono::milliseconds adapterWait,
                             std::uint8_t& status) {
  discardStale();
  prologix::AppendPoll(lines_, address);
  if (!transmit(lines_)) return Got::Lost;
  lines_.clear();
  std::string line;
  const Got got = replyLine(Clock::now() + adapterWait + timing_.margin, line);
  if (got != Got::Line) return got;
  const std::optional<std::uint8_t> value = prologix::ParseStatusByte(line);
  if (!value) return Got::Nothing;
  status = *value;
  return Got::Line;
}

Outcome Prologix::readStatusByte(const Call& call, Waiter&) {
  Outcome failure;
  const std::optional<AdapterAddress> address = begin(call, failure);
  if (!address) return failure;
  const auto giveUp = Clock::now() + timeout_;
  lines_.clear();
  do {
    std::uint8_t status = 0;
    const Got got = poll(*address, adapterTimeout(), status);
    if (got == Got::Lost) return lost();
    if (got == Got::Line) {
      *call.result = status;
      return Completed(1);
    }
  } while (Clock::now() < giveUp);
  return Failed(GPIB_EABO);
}

std::optional<bool> Prologix::askSrq() {
  discardStale();
  std::string line;
  if (!transmit(std::string(prologix::kSrqCommand))) return std::nullopt;
  const Got got = replyLine(Clock::now() + kAnswerWait, line);
  if (got == Got::Line) return prologix::ParseSrq(line).value_or(false);
  if (got == Got::Nothing) {
    problem_ = "gpibdrv: the prologix adapter on " + prologix::DescribeTarget(target_) + " answers nothing to ++srq";
  }
  return std::nullopt;
}

Outcome Prologix::testSrq(const Call& call, Waiter&) {
  if (!ready()) return Failed(GPIB_EDVR);
  const std::optional<bool> asserted = askSrq();
  if (!asserted) return lost();
  *call.result = *asserted ? 1 : 0;
  return {GPIB_CMPL | (*asserted ? GPIB_SRQI : 0), 0, 0};
}

Outcome Prologix::waitSrq(const Call& call, Waiter& waiter) {
  return WaitByTesting(waiter, timeout_, *call.result, [&] { return testSrq(call, waiter); });
}

Outcome Prologix::devClear(const Call& call, Waiter&) {
  Outcome failure;
  const std::optional<AdapterAddress> address = begin(call, failure);
  if (!address) return failure;
  lines_.clear();
  addressTo(*address);
  lines_ += prologix::kClearCommand;
  leftovers_.erase(Key(*address));
  if (!transmit(lines_)) return lost();
  return Completed();
}

Outcome Prologix::findLstn(const Call& call, Waiter&) {
  if (!ready()) return Failed(GPIB_EDVR);
  // Each address is serial-polled with a short adapter time-out, which goes back after.
  lines_.clear();
  prologix::AppendReadTimeout(lines_, kProbeTimeout);
  Outcome outcome = Completed();
  for (const Addr4882_t* entry = call.padList; *entry != GPIB_NOADDR; ++entry) {
    if (PrimaryAddress(*entry) > kMaxPrimaryAddress) {
      outcome = Failed(GPIB_EARG, outcome.cnt);
      break;
    }
    const std::optional<AdapterAddress> address = prologix::ToAdapter(*entry, caps_);
    if (!address) continue;  // an address the adapter cannot reach has no listener for us
    std::uint8_t status = 0;
    const Got got = poll(*address, kProbeTimeout, status);
    if (got == Got::Lost) return lost();
    if (got != Got::Line) continue;
    if (outcome.cnt >= call.limit) {
      outcome = Failed(GPIB_ETAB, outcome.cnt);
      break;
    }
    call.resultList[outcome.cnt++] = *entry;
  }
  // Lines still unsent mean that no address was polled: the time-out never changed.
  if (!lines_.empty()) return outcome;
  prologix::AppendReadTimeout(lines_, adapterTimeout());
  if (!transmit(lines_)) return lost();
  return outcome;
}

Outcome Prologix::sendIfc(const Call&, Waiter&) {
  if (!ready()) return Failed(GPIB_EDVR);
  leftovers_.clear();
  if (!transmit(std::string(prologix::kIfcCommand))) return lost();
  return Completed();
}

std::shared_ptr<Backend> MakePrologixBackend(const BackendSetup& setup, std::string& problem) {
  prologix::Target target;
  if (!prologix::ParseTarget(SettingText("GPIBDRV_PROLOGIX"), target, problem)) return nullptr;
  return std::make_shared<Prologix>(std::move(target), setup.settings.timeout, setup.notice, setup.record);
}

}  // namespace gpibdrv
