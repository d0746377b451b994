#include "kxtest/scripted_bus.h"

#include "gpibdrv/sim_bus.h"

namespace kxtest {

ScopedInstrument::ScopedInstrument(int board, int address, std::chrono::milliseconds timeout)
    : instrument_(std::make_shared<ScriptedInstrument>(address)) {
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::SetTimeout(timeout);
  gpibdrv::simbus::InstallDevice(board, instrument_);
}

ScopedInstrument::~ScopedInstrument() { gpibdrv::simbus::Reset(); }

}  // namespace kxtest
