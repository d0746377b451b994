// The simbus:: control functions for tests and tools; each applies to the one driver instance.
#include "driver.h"

namespace gpibdrv::simbus {

void InstallDevice(int board, std::shared_ptr<BusDevice> device) {
  Driver::instance().installDevice(board, std::move(device));
}

void Reset() { Driver::instance().reset(); }

void SetTimeout(std::chrono::milliseconds timeout) { Driver::instance().setTimeout(timeout); }

void SetLatency(std::chrono::microseconds latency) { Driver::instance().setLatency(latency); }

void SetControllerInCharge(int board, bool inCharge) { Driver::instance().setControllerInCharge(board, inCharge); }

void InjectError(Routine routine, int iberr, int count) { Driver::instance().injectError(routine, iberr, count); }

void SetTraceSink(std::function<void(std::string_view line)> sink) {
  Driver::instance().setTraceSink(std::move(sink));
}

}  // namespace gpibdrv::simbus
