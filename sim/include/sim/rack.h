// The simulated 8100 mainframe on the bus: 128 slots of cards, the channel selection of the
// ASCII commands, the status byte, the reply queue and the timing of the service request.
//
// Completion protocol: after every message the instrument completes the command and then
// requests service; its serial-poll byte is 0x40 plus the command's error bits. A message with
// a reply holds its service request until the controller has read the reply to its EOI, so a
// poll taken between the message and the read (as the polled query does) sees no request and
// takes nothing away. Slow commands (balance, auto-zero) report 0x80 until they end, then
// request service; their end is scheduled through srqTime(), never waited for.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "gpibdrv/bus_device.h"
#include "sim/card.h"
#include "sim/faults.h"

namespace sim {

inline constexpr int kSlotCount = 128;
inline constexpr std::size_t kMaxMessage = 255;  // longer messages are invalid commands

/// Everything that describes a rack at power-on.
struct RackConfig {
  int address = 29;
  std::string systemId = "KX8100 V3.02";  // 12 characters of the system query "Q0"
  std::uint64_t seed = 1;
  std::chrono::milliseconds balanceTime{40};
  std::chrono::milliseconds autoZeroTime{20};
  bool poweredOn = true;
  std::array<std::optional<Card>, kSlotCount> cards;
  Faults faults;
};

/// Outcome of one message: the status bits it ends with, its reply (if it is a query) and
/// how long the instrument stays busy before it requests service.
struct Outcome {
  std::uint8_t status = 0;
  bool hasReply = false;
  std::string reply;
  std::chrono::milliseconds busy{0};
};

class Rack : public gpibdrv::BusDevice {
 public:
  explicit Rack(RackConfig config);

  int primaryAddress() const override { return state_.address; }
  bool isListening() const override { return state_.poweredOn; }
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override;
  std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi,
                     gpibdrv::Clock::time_point now) override;
  std::uint8_t onSerialPoll(gpibdrv::Clock::time_point now) override;
  std::optional<gpibdrv::Clock::time_point> srqTime(gpibdrv::Clock::time_point now) override;
  void onDeviceClear(gpibdrv::Clock::time_point now) override;

  /// Back to the power-on state of the configuration (cards, settings, faults, noise, and
  /// what the setters below changed); a seed other than nullopt replaces the configured one.
  void reset(std::optional<std::uint64_t> seed = std::nullopt);

  /// Direct access to the model for tests and tools.
  Card* card(int slot);
  const Card* card(int slot) const;
  Faults& faults() { return state_.faults; }
  RackConfig& state() { return state_; }
  int selectedSlot() const { return selected_; }
  void setPowered(bool on) { state_.poweredOn = on; }
  void setAddress(int address) { state_.address = address; }
  void setDurations(std::chrono::milliseconds balance, std::chrono::milliseconds autoZero);

  /// Executes one message on the model without the bus protocol (the bus entry uses it too).
  Outcome execute(std::string_view message);

 private:
  void finish(Outcome outcome, gpibdrv::Clock::time_point now);

  RackConfig initial_;
  RackConfig state_;
  int selected_ = -1;
  std::string reply_;
  std::size_t replyPos_ = 0;
  std::uint8_t status_ = 0;                       // error bits of the last command
  bool srqWanted_ = false;                        // a request is pending (not yet polled)
  bool awaitingRead_ = false;                     // the request waits for the reply's EOI
  gpibdrv::Clock::time_point doneAt_{};           // end of the command in progress
};

}  // namespace sim
