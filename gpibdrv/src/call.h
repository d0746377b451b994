// One driver call as it travels through the front end, the chosen backend and the bus trace:
// the routine's arguments in one record, and the outcome that ends up in ibsta/iberr/ibcntl.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"

namespace gpibdrv {

using simbus::Routine;

inline constexpr int kRoutineCount = 8;
inline constexpr int kBoardCount = 16;  // boards 0..15, as the kernel driver numbers them
inline constexpr int kMaxPrimaryAddress = 30;
inline constexpr unsigned kPrimaryAddressMask = 0x00FF;
/// Input buffer of the simulated board: a message longer than this reaches the device cut
/// to its first kMaxMessageBytes bytes (the rest is counted as sent and dropped), so a
/// controller that never ends its message cannot grow the driver's memory.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;

/// Arguments of one routine; fields a routine does not take stay at their defaults.
struct Call {
  Routine routine = Routine::Send;
  const char* entry = "";  // exported name the caller used ("Send", "DllSend", ...)
  int board = 0;
  Addr4882_t address = 0;
  bool addressed = false;             // the routine names a device
  const std::uint8_t* sendBuffer = nullptr;
  std::uint8_t* receiveBuffer = nullptr;
  long count = 0;
  int mode = 0;                       // Send: end mode; Receive: termination
  short* result = nullptr;            // ReadStatusByte, WaitSRQ, TestSRQ
  const Addr4882_t* padList = nullptr;
  Addr4882_t* resultList = nullptr;
  int limit = 0;
};

/// What a routine leaves in ibsta, iberr and ibcntl.
struct Outcome {
  int sta = 0;
  int err = 0;
  long cnt = 0;
};

inline constexpr Outcome Completed(long count = 0) { return {GPIB_CMPL, 0, count}; }

/// A failed call: ERR, and TIMO as well when the call gave up waiting.
inline constexpr Outcome Failed(int iberr, long count = 0) {
  return {GPIB_ERR | (iberr == GPIB_EABO ? GPIB_TIMO : 0), iberr, count};
}

inline constexpr int PrimaryAddress(Addr4882_t address) {
  return static_cast<int>(address & kPrimaryAddressMask);
}

}  // namespace gpibdrv
