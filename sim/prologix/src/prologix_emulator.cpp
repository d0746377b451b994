#include "sim/prologix_emulator.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sim::prologix {
namespace {

constexpr char kEsc = 0x1B;
// A device prepares its reply in its own time; a running read looks again this often.
constexpr auto kTalkPoll = std::chrono::milliseconds(2);
// The adapter forwards at most this much of one message before EOI; the rest is dropped, so
// a host that never ends a message cannot grow it without bound.
constexpr std::size_t kMaxMessage = 64 * 1024;
// Bytes taken from a talker in one step.
constexpr std::size_t kTalkChunk = 64;

bool IsTerminator(char c) { return c == '\r' || c == '\n'; }

/// The position of the first unescaped CR or LF, or npos.
std::size_t LineEnd(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == kEsc) {
      ++i;
    } else if (IsTerminator(bytes[i])) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string Unescape(std::string_view raw) {
  std::string bytes;
  bytes.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == kEsc && i + 1 < raw.size()) ++i;
    bytes += raw[i];
  }
  return bytes;
}

/// The characters ++eos appends to a data line: 0 CR LF, 1 CR, 2 LF, 3 nothing.
std::string_view EosSuffix(int eos) {
  static constexpr std::array<std::string_view, 4> kSuffix = {"\r\n", "\r", "\n", ""};
  return kSuffix.at(static_cast<std::size_t>(std::clamp(eos, 0, 3)));
}

}  // namespace

Emulator::Emulator(std::shared_ptr<gpibdrv::BusDevice> device, Flavour flavour)
    : device_(std::move(device)), flavour_(flavour) {}

void Emulator::input(std::span<const std::uint8_t> bytes, Clock::time_point now) {
  inbox_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  advance(now);
}

void Emulator::advance(Clock::time_point now) {
  if (pending_) {
    if (pending_->kind == Pending::Kind::Read) {
      stepRead(now);
    } else {
      stepPoll(now);
    }
  }
  runLines(now);
}

std::optional<Clock::time_point> Emulator::wakeAt() const {
  if (!pending_) return std::nullopt;
  return std::min(pending_->lastByte + readTimeout(), Clock::now() + kTalkPoll);
}

std::string Emulator::takeOutput() { return std::exchange(output_, std::string()); }

void Emulator::runLines(Clock::time_point now) {
  while (!pending_) {
    const std::size_t end = LineEnd(inbox_);
    if (end == std::string::npos) return;
    const std::string raw = inbox_.substr(0, end);
    inbox_.erase(0, end + 1);
    if (!raw.empty()) runLine(raw, now);
  }
}

void Emulator::runLine(std::string_view raw, Clock::time_point now) {
  if (raw.starts_with("++")) {
    ++counts_.commands;
    runCommand(raw.substr(2), now);
    return;
  }
  ++counts_.dataLines;
  runData(Unescape(raw), now);
}

gpibdrv::BusDevice* Emulator::deviceAt(int primary) const {
  gpibdrv::BusDevice* device = device_.get();
  return device && device->isListening() && device->primaryAddress() == primary ? device : nullptr;
}

bool Emulator::validPrimary(int primary) const {
  return flavour_ == Flavour::Genuine ? primary >= 0 && primary <= 30 : primary >= 1 && primary <= 29;
}

void Emulator::runData(std::string_view bytes, Clock::time_point now) {
  if (!settings_.controller) return;
  std::string line(bytes);
  line += EosSuffix(settings_.eos);
  gpibdrv::BusDevice* device = deviceAt(settings_.primary);
  if (device) message_.append(line, 0, kMaxMessage - std::min(message_.size(), kMaxMessage));
  if (device && settings_.eoi && !line.empty()) {
    // EOI ends the message; the device takes it without its terminating linefeed.
    std::string message = std::exchange(message_, std::string());
    if (!message.empty() && message.back() == '\n') message.pop_back();
    device->onMessage(message, now);
  }
  if (settings_.autoRead) startRead("eoi", now);
}

void Emulator::reply(std::string_view text) {
  output_ += text;
  output_ += "\r\n";
}

void Emulator::startRead(std::string_view argument, Clock::time_point now) {
  if (!settings_.controller) return;
  Pending read;
  read.lastByte = now;
  if (argument == "eoi") {
    read.toEoi = true;
  } else if (!argument.empty()) {
    int stop = -1;
    cmdNumber(argument, 0, 255, stop);
    if (stop < 0) return;
    read.toEoi = true;
    read.stopByte = static_cast<std::uint8_t>(stop);
  }
  pending_ = read;
  stepRead(now);
}

void Emulator::stepRead(Clock::time_point now) {
  Pending& read = *pending_;
  gpibdrv::BusDevice* device = deviceAt(settings_.primary);
  std::array<std::uint8_t, kTalkChunk> chunk{};
  // Up to a stop byte the talker is read byte by byte, so nothing after it is taken.
  const std::size_t room = read.stopByte ? 1 : chunk.size();
  while (device) {
    bool eoi = false;
    const std::size_t moved = device->onTalk(std::span(chunk.data(), room), eoi, now);
    if (moved == 0) break;
    read.lastByte = now;
    output_.append(reinterpret_cast<const char*>(chunk.data()), moved);
    if (eoi && settings_.eotEnable) output_ += static_cast<char>(settings_.eotChar);
    const bool stopped = read.stopByte && chunk[moved - 1] == *read.stopByte;
    if ((eoi && read.toEoi) || stopped) {
      pending_.reset();
      return;
    }
  }
  if (now - read.lastByte >= readTimeout()) pending_.reset();
}

void Emulator::startPoll(std::string_view arguments, Clock::time_point now) {
  int primary = settings_.primary;
  if (!arguments.empty()) {
    const std::string_view first = arguments.substr(0, arguments.find(' '));
    int value = -1;
    cmdNumber(first, 0, 30, value);
    if (value < 0 || !validPrimary(value)) return;
    primary = value;
  }
  Pending poll;
  poll.kind = Pending::Kind::Poll;
  poll.primary = primary;
  poll.lastByte = now;
  pending_ = poll;
  stepPoll(now);
}

void Emulator::stepPoll(Clock::time_point now) {
  if (gpibdrv::BusDevice* device = deviceAt(pending_->primary)) {
    reply(std::to_string(device->onSerialPoll(now)));
    pending_.reset();
  } else if (now - pending_->lastByte >= readTimeout()) {
    // Nothing answered the poll: the adapter gives up silently.
    pending_.reset();
  }
}

}  // namespace sim::prologix
