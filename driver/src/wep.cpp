// The library's unload: the board driver is released by WEP and, at the latest, when the
// library itself is unloaded.
#include "gpib.h"
#include "gpib_driver.h"
#include "kx81cal.h"

namespace {

constexpr int16_t kWepDone = 1;

void Release() {
  kx81::CallGuard guard;
  kx81::ReleaseDriver();
}

__attribute__((destructor)) void OnUnload() { Release(); }

}  // namespace

int16_t WEP(int16_t /*nParam*/) {
  Release();
  return kWepDone;
}
