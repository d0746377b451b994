// The board driver's routines as the gateway calls them: the Dll entries, which hand each
// call's outcome back in the caller's variables, so that many connections can use the driver
// at once without racing on the ibsta/iberr globals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "device_name.h"

namespace gateway {

/// One driver call's outcome: ibsta, iberr and the 32-bit count.
struct BusOutcome {
  int sta = 0;
  int err = 0;
  long count = 0;

  bool failed() const { return (sta & GPIB_ERR) != 0; }
};

/// Sends bytes to the device; end gives EOI with the last byte, otherwise no EOI at all.
BusOutcome BusWrite(const DeviceAddress& device, std::span<const std::uint8_t> data, bool end);
/// Reads up to out.size() bytes; stops at EOI, and at termChar when it is 0..255 (-1: none).
BusOutcome BusRead(const DeviceAddress& device, std::span<std::uint8_t> out, int termChar);
/// Serial poll; the status byte goes to stb.
BusOutcome BusPoll(const DeviceAddress& device, std::uint8_t& stb);
BusOutcome BusClear(const DeviceAddress& device);
/// Whether a listener answers at the device's address (listener search on that one address).
BusOutcome BusFindListener(const DeviceAddress& device, bool& present);
/// Interface clear on the device's board.
BusOutcome BusInterfaceClear(int board);
/// Waits for SRQ on the board up to the driver's time limit; asserted tells whether it came.
BusOutcome BusWaitSrq(int board, bool& asserted);
/// Whether SRQ is asserted on the board now, without waiting.
BusOutcome BusTestSrq(int board, bool& asserted);

}  // namespace gateway
