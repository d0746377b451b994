// Backend sim: the simulated bus with the simulated 8100 rack on it, the built-in rack or the
// one GPIBDRV_RACK describes. The only file of the driver that knows the simulator.
#include <exception>

#include "backends.h"
#include "rack_location.h"
#include "sim/instrument_factory.h"
#include "sim_engine.h"

namespace gpibdrv {

std::shared_ptr<Backend> MakeSimBackend(const BackendSetup& setup, std::string& problem) {
  auto bus = std::make_shared<SimEngine>(setup.settings.timeout);
  sim::SimSetup rack;
  try {
    rack = sim::MakeInstrument(LocateRackFile(SettingText("GPIBDRV_RACK")), &problem);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!problem.empty()) return nullptr;
  if (!rack.device) return bus;
  if (rack.board < 0 || rack.board >= kBoardCount) {
    problem = "gpibdrv: the rack names board " + std::to_string(rack.board) + " (boards are 0 to 15)";
    return nullptr;
  }
  bus->installDevice(rack.board, std::move(rack.device));
  bus->setControllerInCharge(rack.board, !rack.boardNotCic);
  return bus;
}

}  // namespace gpibdrv
