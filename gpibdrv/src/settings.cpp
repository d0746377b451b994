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
  settings.backendName = SettingText("GPIBDRV_BACKEND");
  settings.trace = SettingText("GPIBDRV_TRACE");
  ReadDuration("GPIBDRV_TIMEOUT_MS", kMaxTimeoutMs, settings.timeout, settings);
  ReadDuration("GPIBDRV_LATENCY_US", kMaxLatencyUs, settings.latency, settings);
  return settings;
}

std::string SettingText(const char* name) { return std::string(Env(name)); }

}  // namespace gpibdrv
