// The board driver's own settings, taken from the environment when the driver starts (and
// again on simbus::Reset()). They belong to the driver, not to the programs that load it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace gpibdrv {

enum class BackendKind { Sim, LinuxGpib, Unknown };

struct Settings {
  BackendKind backend = BackendKind::Sim;
  std::string backendName = "sim";
  std::string rackFile;  // empty: the built-in rack
  std::chrono::milliseconds timeout{3000};
  std::chrono::microseconds latency{0};
  std::string trace;  // empty: no trace; "stderr" or a file path
  std::string linuxGpibLibrary = "libgpib.so.0";
  std::vector<std::string> problems;  // one line per setting that could not be used
};

/// Reads GPIBDRV_BACKEND, GPIBDRV_RACK, GPIBDRV_TIMEOUT_MS, GPIBDRV_LATENCY_US,
/// GPIBDRV_TRACE and GPIBDRV_LINUX_GPIB_LIBRARY; unusable values keep the default and
/// add a line to problems.
Settings ReadSettings();

}  // namespace gpibdrv
