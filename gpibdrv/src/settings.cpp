#include "settings.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace gpibdrv {
namespace {

std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

/// A whole non-negative decimal number no larger than limit; false on anything else.
bool ParseCount(std::string_view text, long limit, long& value) {
  long parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size() || parsed < 0 || parsed > limit) {
    return false;
  }
  value = parsed;
  return true;
}

template <class Duration>
void ReadDuration(const char* name, long limit, Duration& target, Settings& settings) {
  const std::string_view text = Env(name);
  if (text.empty()) return;
  long value = 0;
  if (ParseCount(text, limit, value)) {
    target = Duration(value);
  } else {
    settings.problems.push_back("gpibdrv: ignoring " + std::string(name) + "=" + std::string(text) +
                                " (expected a whole number from 0 to " + std::to_string(limit) + ")");
  }
}

constexpr long kMaxTimeoutMs = 3'600'000;
constexpr long kMaxLatencyUs = 10'000'000;

}  // namespace

Settings ReadSettings() {
  Settings settings;
  if (const std::string_view backend = Env("GPIBDRV_BACKEND"); !backend.empty()) {
    settings.backendName = std::string(backend);
    settings.backend = backend == "sim"          ? BackendKind::Sim
                       : backend == "linux-gpib" ? BackendKind::LinuxGpib
                                                 : BackendKind::Unknown;
  }
  settings.rackFile = std::string(Env("GPIBDRV_RACK"));
  settings.trace = std::string(Env("GPIBDRV_TRACE"));
  if (const std::string_view library = Env("GPIBDRV_LINUX_GPIB_LIBRARY"); !library.empty()) {
    settings.linuxGpibLibrary = std::string(library);
  }
  ReadDuration("GPIBDRV_TIMEOUT_MS", kMaxTimeoutMs, settings.timeout, settings);
  ReadDuration("GPIBDRV_LATENCY_US", kMaxLatencyUs, settings.latency, settings);
  return settings;
}

}  // namespace gpibdrv
