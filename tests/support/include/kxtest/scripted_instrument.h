// A bus device for tests that need exact replies and status bytes. It records every message
// it receives and answers each one with the next scripted response:
//
//   auto instrument = std::make_shared<kxtest::ScriptedInstrument>();      // address 29
//   instrument->expect().reply("1.000\n").status({0x00, 0x40});           // for message 1
//   instrument->expect().status({0x42});                                   // for message 2
//   ... run the code under test ...
//   EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"G?", "G2"}));
//
// A message without a script entry gets no reply, status 0x40 and a service request.
// Script before the calls that consume the entries.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gpibdrv/bus_device.h"

namespace kxtest {

class ScriptedInstrument : public gpibdrv::BusDevice {
 public:
  /// How the instrument answers one message.
  class Response {
   public:
    /// Reply bytes, read with Receive; EOI comes with the last byte.
    Response& reply(std::string_view bytes);
    /// Serial-poll status bytes returned in turn; the last one repeats. Default {0x40}.
    Response& status(std::vector<std::uint8_t> bytes);
    /// The message raises no service request at all.
    Response& noSrq();
    /// The service request comes this long after the message (a slow command).
    Response& srqAfter(std::chrono::milliseconds delay);
    /// SRQ stays asserted until the last status byte has been polled (a request that
    /// returns after each poll, or a stuck one), instead of clearing at the first poll.
    Response& keepSrq();

   private:
    friend class ScriptedInstrument;
    /// The instrument's lock, held while a script entry is written: the bus may read the
    /// script from another thread (a gateway's) meanwhile.
    std::unique_lock<std::mutex> guard() const {
      return guard_ ? std::unique_lock<std::mutex>(*guard_) : std::unique_lock<std::mutex>();
    }
    std::mutex* guard_ = nullptr;
    std::string reply_;
    std::vector<std::uint8_t> status_{0x40};
    bool srq_ = true;
    bool keepSrq_ = false;
    std::chrono::milliseconds delay_{0};
  };

  explicit ScriptedInstrument(int address = 29) : address_(address) {}

  /// Appends a response to the script; the reference stays valid until it is used.
  Response& expect();
  /// Every message received so far, without its terminating linefeed.
  std::vector<std::string> messages() const;
  /// Script entries not yet used.
  std::size_t pendingResponses() const;
  /// Number of device clears received.
  int deviceClears() const;
  /// Switched off: nothing answers at the address.
  void setListening(bool listening);

  int primaryAddress() const override { return address_; }
  bool isListening() const override;
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override;
  std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) override;
  std::uint8_t onSerialPoll(gpibdrv::Clock::time_point now) override;
  std::optional<gpibdrv::Clock::time_point> srqTime(gpibdrv::Clock::time_point now) override;
  void onDeviceClear(gpibdrv::Clock::time_point now) override;

 private:
  const int address_;
  mutable std::mutex mutex_;
  std::deque<Response> script_;
  std::vector<std::string> messages_;
  Response current_{};  // the response of the last message
  std::size_t replyPos_ = 0;
  std::size_t pollIndex_ = 0;
  bool srqAsserted_ = false;
  gpibdrv::Clock::time_point srqAt_{};
  bool listening_ = true;
  int deviceClears_ = 0;
};

}  // namespace kxtest
