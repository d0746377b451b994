// Talks to a bus device as the controller would, on a clock of the harness's own: a message,
// the wait for its service request, the reply read to its EOI, the serial poll.
#pragma once

#include <string_view>

#include "gpibdrv/bus_device.h"
#include "sim/rack.h"

namespace kxfuzz {

/// One complete transaction; the clock moves on to the device's service request (a balance
/// takes its time) but never by more than a few seconds.
void Exchange(gpibdrv::BusDevice& device, std::string_view message, gpibdrv::Clock::time_point& now);

/// Every query and primitive the panel and the library use, on every occupied slot.
void ExerciseRack(sim::Rack& rack);

}  // namespace kxfuzz
