// Control of the board driver's simulated bus, for tests and tools in the same process.
// On backend sim the driver's routines (Send, Receive, ...) reach whatever device is installed
// here; by default that is the simulated rack chosen by the driver's settings. On any other
// backend the bus controls change nothing; Reset, InjectError and SetTraceSink work on all.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "gpibdrv/bus_device.h"

#define GPIBDRV_CXX_API __attribute__((visibility("default")))

namespace gpibdrv::simbus {

/// The driver routines whose outcome a test can force.
enum class Routine { Send, Receive, ReadStatusByte, WaitSRQ, DevClear, FindLstn, SendIFC, TestSRQ };

/// Puts device on board (replacing every device there); null leaves the board empty.
GPIBDRV_CXX_API void InstallDevice(int board, std::shared_ptr<BusDevice> device);
/// Back to the state the settings describe: the configured rack, time-out, latency, trace,
/// every board controller-in-charge as configured, no injected errors.
GPIBDRV_CXX_API void Reset();
/// Time-out of WaitSRQ and of reads (the driver's time limit).
GPIBDRV_CXX_API void SetTimeout(std::chrono::milliseconds timeout);
/// Extra time each routine takes, as a slow bus would.
GPIBDRV_CXX_API void SetLatency(std::chrono::microseconds latency);
/// A board that is not controller-in-charge fails addressed routines with ECIC until SendIFC.
GPIBDRV_CXX_API void SetControllerInCharge(int board, bool inCharge);
/// The next `count` calls of routine fail with ERR and the given iberr.
GPIBDRV_CXX_API void InjectError(Routine routine, int iberr, int count = 1);
/// Receives each bus trace line (without its newline); an empty function restores the trace
/// the settings ask for.
GPIBDRV_CXX_API void SetTraceSink(std::function<void(std::string_view line)> sink);

}  // namespace gpibdrv::simbus
