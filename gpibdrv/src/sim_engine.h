// The simulated bus of backend sim: boards with their devices, the controller-in-charge role,
// message assembly from end modes, reads that stop at EOI or the count, serial polls and the
// SRQ line. The devices themselves (the rack, a scripted instrument) sit behind BusDevice.
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "backend.h"
#include "gpibdrv/bus_device.h"

namespace gpibdrv {

class SimEngine final : public Backend, public SimControls {
 public:
  /// Every board empty and controller-in-charge, with the given time limit.
  explicit SimEngine(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  void installDevice(int board, std::shared_ptr<BusDevice> device) override;
  void setTimeout(std::chrono::milliseconds timeout) override { timeout_ = timeout; }
  void setControllerInCharge(int board, bool inCharge) override {
    boards_.at(static_cast<std::size_t>(board)).inCharge = inCharge;
  }
  SimControls* simControls() override { return this; }

  Outcome send(const Call& call, Waiter& waiter) override;
  Outcome receive(const Call& call, Waiter& waiter) override;
  Outcome readStatusByte(const Call& call, Waiter& waiter) override;
  Outcome waitSrq(const Call& call, Waiter& waiter) override;
  Outcome devClear(const Call& call, Waiter& waiter) override;
  Outcome findLstn(const Call& call, Waiter& waiter) override;
  Outcome sendIfc(const Call& call, Waiter& waiter) override;
  Outcome testSrq(const Call& call, Waiter& waiter) override;

 private:
  struct Board {
    std::shared_ptr<BusDevice> device;
    bool inCharge = true;
    std::map<int, std::string> partial;  // bytes sent with NULLend, per primary address
  };

  Board& board(const Call& call) { return boards_.at(static_cast<std::size_t>(call.board)); }
  /// The device listening at the call's primary address, or null.
  BusDevice* listener(const Call& call);
  BusDevice* listenerAt(int board, int primary);
  /// When the board's device asserts (or will assert) SRQ; nullopt while it requests nothing.
  std::optional<Clock::time_point> srqTime(const Call& call, Clock::time_point now);
  /// Waits for the time limit, for a talker that never answers.
  Outcome timeOut(Waiter& waiter, long count);

  std::array<Board, kBoardCount> boards_{};
  std::chrono::milliseconds timeout_{3000};
};

}  // namespace gpibdrv
