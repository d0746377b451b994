// The board driver's own settings, taken from the environment when the driver starts (and
// again on simbus::Reset()). They belong to the driver, not to the programs that load it.
// A backend reads its own variables (GPIBDRV_RACK, ...) with SettingText when it starts.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace gpibdrv {

struct Settings {
  std::string backendName;  // empty: the default backend
  std::chrono::milliseconds timeout{3000};
  std::chrono::microseconds latency{0};
  std::string trace;  // empty: no trace; "stderr" or a file path
  std::vector<std::string> problems;  // one line per setting that could not be used
};

/// Reads GPIBDRV_BACKEND, GPIBDRV_TIMEOUT_MS, GPIBDRV_LATENCY_US and GPIBDRV_TRACE;
/// unusable values keep the default and add a line to problems.
Settings ReadSettings();

/// The value of one of the driver's environment variables; empty when it is not set.
std::string SettingText(const char* name);

}  // namespace gpibdrv
