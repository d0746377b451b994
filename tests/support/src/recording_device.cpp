#include "kxtest/recording_device.h"

namespace kxtest {

std::vector<std::string> RecordingDevice::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

void RecordingDevice::clearEvents() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
}

void RecordingDevice::record(std::string event) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(event));
}

void RecordingDevice::onMessage(std::string_view message, gpibdrv::Clock::time_point now) {
  record(std::string(message));
  inner_->onMessage(message, now);
}

std::size_t RecordingDevice::onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) {
  return inner_->onTalk(out, eoi, now);
}

std::uint8_t RecordingDevice::onSerialPoll(gpibdrv::Clock::time_point now) {
  record("poll");
  return inner_->onSerialPoll(now);
}

std::optional<gpibdrv::Clock::time_point> RecordingDevice::srqTime(gpibdrv::Clock::time_point now) {
  return inner_->srqTime(now);
}

void RecordingDevice::onDeviceClear(gpibdrv::Clock::time_point now) {
  record("clear");
  inner_->onDeviceClear(now);
}

}  // namespace kxtest
