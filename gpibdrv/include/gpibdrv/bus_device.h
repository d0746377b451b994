// An instrument on the simulated bus, as the bus engine sees it. The engine owns the wire
// rules (addressing, EOI, counts, time-outs, controller-in-charge); a device sees whole
// messages, hands out reply bytes, answers serial polls and tells when it requests service.
// Every call passes the engine's idea of "now", so a device that takes time (a balance, an
// auto-zero) schedules its service request instead of sleeping.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace gpibdrv {

using Clock = std::chrono::steady_clock;

class BusDevice {
 public:
  virtual ~BusDevice() = default;

  /// Primary address (0..30) at which the device listens and talks.
  virtual int primaryAddress() const = 0;
  /// False while the instrument is switched off: nothing answers at its address.
  virtual bool isListening() const = 0;

  /// One complete message as the controller sent it, without its terminating linefeed.
  /// A new message discards any reply not yet read.
  virtual void onMessage(std::string_view message, Clock::time_point now) = 0;
  /// Moves up to out.size() pending reply bytes into out and returns how many it moved;
  /// sets eoi when the last byte moved ends the reply.
  virtual std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi, Clock::time_point now) = 0;
  /// Serial poll: the status byte. Polling clears the service request.
  virtual std::uint8_t onSerialPoll(Clock::time_point now) = 0;
  /// When the device asserts (or will assert) SRQ; nullopt while it requests nothing.
  virtual std::optional<Clock::time_point> srqTime(Clock::time_point now) = 0;
  /// Device clear: drop pending output and any command in progress.
  virtual void onDeviceClear(Clock::time_point now) = 0;
};

}  // namespace gpibdrv
