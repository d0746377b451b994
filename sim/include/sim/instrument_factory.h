// How the board driver's simulated backend gets its instrument: the built-in default rack,
// or a rack described by a JSON file.
#pragma once

#include <memory>
#include <string>

#include "gpibdrv/bus_device.h"

namespace sim {

struct SimSetup {
  std::shared_ptr<gpibdrv::BusDevice> device;  // the instrument; null on error
  int board = 0;                               // board the instrument hangs on
  bool boardNotCic = false;                    // the board starts without controller-in-charge
};

/// Builds the simulated rack: the built-in default when rackFile is empty, else the file's
/// rack. On a bad file returns a setup without device and sets *error to one message that
/// names the offending field.
SimSetup MakeInstrument(const std::string& rackFile, std::string* error);

}  // namespace sim
