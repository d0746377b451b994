// The library's interface to the GPIB board driver: the driver is loaded by file name at the
// first bus call (and again at each call while that fails) and its four IEEE 488.2 routines
// and outcome globals are bound by name. Tests and benchmarks may install their own table of
// routines, another file name, or another millisecond tick source.
#pragma once

#include <cstdint>

#include "gpibdrv/gpib_user.h"

namespace kx81 {

// The library's names for the GPIB facts it uses; the values are the board driver's own.
/// ibsta's ERR bit: the driver call failed and iberr says why.
inline constexpr int kIbstaErr = GPIB_ERR;
/// Send end mode: linefeed with EOI after the last byte.
inline constexpr int kEndModeNl = GPIB_NLend;
/// Receive termination: stop at EOI or after the count.
inline constexpr int kTermStopEnd = GPIB_STOPend;
/// Status byte bit 6: the instrument requested service, i.e. finished the command.
inline constexpr std::uint8_t kStbRqs = GPIB_RQS;

/// The driver's routines and outcome globals as the library uses them.
struct DriverTable {
  void (*send)(int board, std::uint16_t address, const void* buffer, long count, int eotmode);
  void (*receive)(int board, std::uint16_t address, void* buffer, long count, int termination);
  void (*readStatusByte)(int board, std::uint16_t address, short* result);
  void (*waitSrq)(int board, short* result);
  int* ibsta;
  int* iberr;
  int* ibcnt;
  long* ibcntl;
};

/// What one driver call left behind: its status word, its error code and its byte count.
struct Outcome {
  int sta;
  int err;
  long cnt;
  bool failed() const { return (sta & kIbstaErr) != 0; }
};

Outcome DriverSend(int board, std::uint16_t address, const char* text, std::int32_t count);
Outcome DriverReceive(int board, std::uint16_t address, char* buffer, std::int32_t count);
Outcome DriverReadStatusByte(int board, std::uint16_t address, short* result);
Outcome DriverWaitSrq(int board, short* result);

/// Drops the library's reference to the loaded driver (if it loaded one).
void ReleaseDriver();

/// Milliseconds from a monotonic clock, truncated to 32 bits (wraps after ~49 days).
std::uint32_t Tick();

namespace hooks {
/// Uses table instead of the loaded driver; null goes back to loading the driver.
void SetDriverTable(const DriverTable* table);
/// File name dlopen()ed for the driver; null restores GPIBDRV_FILE_NAME. Releases the
/// driver loaded so far.
void SetDriverFileName(const char* fileName);
/// Tick source for the completion time-out; null restores the monotonic clock.
void SetTickSource(std::uint32_t (*tick)());
/// True while a driver loaded by file name is held.
bool DriverLoaded();
}  // namespace hooks

}  // namespace kx81
