// The board driver's settings: every GPIBDRV_ variable it reads, with values from the input,
// read again at each simbus::Reset(); then a short transaction on whatever came of them. The
// values that name something outside (a backend, a library, a file) come from a list of
// harmless ones, so no input can make the driver write a file or reach out of the process.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"

extern char** environ;

namespace {

using kxfuzz::FuzzInput;

// Each variable of the driver, unset, empty or with a value; unset from the start of an input.
void Unset() {
  std::vector<std::string> names;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("GPIBDRV_", 0) == 0) names.push_back(entry.substr(0, entry.find('=')));
  }
  for (const std::string& name : names) unsetenv(name.c_str());
}

void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

std::string Number(FuzzInput& in) { return in.bytes(24); }

std::string Backend(FuzzInput& in) {
  switch (in.below(5)) {
    case 0: return "sim";
    case 1: return "linux-gpib";
    case 2: return "";
    case 3: return "SIM";
    default: return "x-" + in.bytes(16);  // never a backend's name
  }
}

void Configure(FuzzInput& in) {
  Unset();
  const std::uint8_t present = in.byte();
  if (present & 0x01) Set("GPIBDRV_BACKEND", Backend(in));
  if (present & 0x02) Set("GPIBDRV_TIMEOUT_MS", Number(in));
  if (present & 0x04) Set("GPIBDRV_LATENCY_US", Number(in));
  if (present & 0x08) Set("GPIBDRV_RACK", in.pick<std::string>({"", KX_EXAMPLE_RACK, "/dev/zero", "/", "/nonexistent/rack.json"}));
  if (present & 0x10) Set("GPIBDRV_TRACE", in.pick<std::string>({"", "/dev/null", "/nonexistent/dir/trace.txt"}));
  if (present & 0x20) Set("GPIBDRV_LINUX_GPIB_LIBRARY", in.pick<std::string>({"", "/nonexistent/libgpib.so.0"}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Configure(in);
  {
    // Settings it cannot use it reports on standard error: the fuzz stage runs with
    // -close_fd_mask=2, which keeps the sanitizers' reports.
    gpibdrv::simbus::Reset();
    // Whatever the settings said, the transaction below must not wait long.
    gpibdrv::simbus::SetTimeout(std::chrono::milliseconds(0));
    gpibdrv::simbus::SetLatency(std::chrono::microseconds(0));
    char reply[16] = {};
    short result = 0;
    Send(0, 29, "Q0", 2, GPIB_NLend);
    Receive(0, 29, reply, sizeof reply, GPIB_STOPend);
    WaitSRQ(0, &result);
    ReadStatusByte(0, 29, &result);
  }
  return 0;
}
