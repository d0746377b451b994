// A bus device in front of another that writes down what reached it: every message, serial
// poll and device clear, in order. Two runs of the same calls over two backends can then be
// compared event by event. Safe to use from the thread of an adapter emulator.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpibdrv/bus_device.h"

namespace kxtest {

class RecordingDevice : public gpibdrv::BusDevice {
 public:
  explicit RecordingDevice(std::shared_ptr<gpibdrv::BusDevice> inner) : inner_(std::move(inner)) {}

  /// Messages as they arrived, "poll" for a serial poll, "clear" for a device clear.
  std::vector<std::string> events() const;
  void clearEvents();
  gpibdrv::BusDevice& inner() { return *inner_; }

  int primaryAddress() const override { return inner_->primaryAddress(); }
  bool isListening() const override { return inner_->isListening(); }
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override;
  std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) override;
  std::uint8_t onSerialPoll(gpibdrv::Clock::time_point now) override;
  std::optional<gpibdrv::Clock::time_point> srqTime(gpibdrv::Clock::time_point now) override;
  void onDeviceClear(gpibdrv::Clock::time_point now) override;

 private:
  void record(std::string event);

  std::shared_ptr<gpibdrv::BusDevice> inner_;
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

}  // namespace kxtest
