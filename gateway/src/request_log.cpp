#include "request_log.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "address_filter.h"

namespace gateway {
namespace {

std::string Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms));
  return text;
}

}  // namespace

void RequestLog::request(std::uint32_t peer, std::uint16_t port, const CallOutcome& outcome,
                         std::chrono::steady_clock::duration took) {
  if (!enabled_) return;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  const std::string client = AddressText(peer);
  std::lock_guard<std::mutex> lock(mutex_);
  if (outcome.error >= 0) {
    std::fprintf(stderr, "%s %s:%u %s lid=%d error=%d %lldus\n", Now().c_str(), client.c_str(), port,
                 outcome.procedure, outcome.lid, outcome.error, static_cast<long long>(us));
  } else {
    std::fprintf(stderr, "%s %s:%u %s proc=%u %lldus\n", Now().c_str(), client.c_str(), port, outcome.procedure,
                 outcome.procedureNumber, static_cast<long long>(us));
  }
}

void RequestLog::event(std::uint32_t peer, std::uint16_t port, std::string_view what) {
  if (!enabled_) return;
  const std::string client = AddressText(peer);
  std::lock_guard<std::mutex> lock(mutex_);
  std::fprintf(stderr, "%s %s:%u %.*s\n", Now().c_str(), client.c_str(), port, static_cast<int>(what.size()),
               what.data());
}

}  // namespace gateway
