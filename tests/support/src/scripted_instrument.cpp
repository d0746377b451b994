#include "kxtest/scripted_instrument.h"

#include <algorithm>
#include <cstring>

namespace kxtest {

using Lock = std::lock_guard<std::mutex>;

ScriptedInstrument::Response& ScriptedInstrument::Response::reply(std::string_view bytes) {
  const auto lock = guard();
  reply_ = std::string(bytes);
  return *this;
}

ScriptedInstrument::Response& ScriptedInstrument::Response::status(std::vector<std::uint8_t> bytes) {
  const auto lock = guard();
  status_ = std::move(bytes);
  return *this;
}

ScriptedInstrument::Response& ScriptedInstrument::Response::noSrq() {
  const auto lock = guard();
  srq_ = false;
  return *this;
}

ScriptedInstrument::Response& ScriptedInstrument::Response::srqAfter(std::chrono::milliseconds delay) {
  const auto lock = guard();
  delay_ = delay;
  return *this;
}

ScriptedInstrument::Response& ScriptedInstrument::Response::keepSrq() {
  const auto lock = guard();
  keepSrq_ = true;
  return *this;
}

ScriptedInstrument::Response& ScriptedInstrument::expect() {
  Lock lock(mutex_);
  Response& entry = script_.emplace_back();
  entry.guard_ = &mutex_;
  return entry;
}

std::vector<std::string> ScriptedInstrument::messages() const {
  Lock lock(mutex_);
  return messages_;
}

std::size_t ScriptedInstrument::pendingResponses() const {
  Lock lock(mutex_);
  return script_.size();
}

int ScriptedInstrument::deviceClears() const {
  Lock lock(mutex_);
  return deviceClears_;
}

void ScriptedInstrument::setListening(bool listening) {
  Lock lock(mutex_);
  listening_ = listening;
}

bool ScriptedInstrument::isListening() const {
  Lock lock(mutex_);
  return listening_;
}

void ScriptedInstrument::onMessage(std::string_view message, gpibdrv::Clock::time_point now) {
  Lock lock(mutex_);
  messages_.emplace_back(message);
  current_ = Response{};
  if (!script_.empty()) {
    current_ = std::move(script_.front());
    script_.pop_front();
  }
  // A new command discards whatever the last one left unread.
  replyPos_ = 0;
  pollIndex_ = 0;
  srqAsserted_ = current_.srq_;
  srqAt_ = now + current_.delay_;
}

std::size_t ScriptedInstrument::onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point) {
  Lock lock(mutex_);
  const std::string& reply = current_.reply_;
  const std::size_t moved = std::min(out.size(), reply.size() - replyPos_);
  std::memcpy(out.data(), reply.data() + replyPos_, moved);
  replyPos_ += moved;
  eoi = moved > 0 && replyPos_ == reply.size();
  return moved;
}

std::uint8_t ScriptedInstrument::onSerialPoll(gpibdrv::Clock::time_point) {
  Lock lock(mutex_);
  const std::vector<std::uint8_t>& bytes = current_.status_;
  if (bytes.empty()) return 0;
  const std::uint8_t status = bytes[std::min(pollIndex_, bytes.size() - 1)];
  ++pollIndex_;
  if (!current_.keepSrq_ || pollIndex_ >= bytes.size()) srqAsserted_ = false;
  return status;
}

std::optional<gpibdrv::Clock::time_point> ScriptedInstrument::srqTime(gpibdrv::Clock::time_point) {
  Lock lock(mutex_);
  return srqAsserted_ ? std::optional(srqAt_) : std::nullopt;
}

void ScriptedInstrument::onDeviceClear(gpibdrv::Clock::time_point) {
  Lock lock(mutex_);
  ++deviceClears_;
  current_.reply_.clear();
  replyPos_ = 0;
  srqAsserted_ = false;
}

}  // namespace kxtest
