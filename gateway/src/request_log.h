// --log: one line per request on standard error: time, client, procedure, link, the VXI-11
// error of the reply and how long the request took.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "dispatch.h"

namespace gateway {

class RequestLog {
 public:
  void enable(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  void request(std::uint32_t peer, std::uint16_t port, const CallOutcome& outcome,
               std::chrono::steady_clock::duration took);
  /// A line about a connection (refused, opened, closed).
  void event(std::uint32_t peer, std::uint16_t port, std::string_view what);

 private:
  bool enabled_ = false;
  std::mutex mutex_;
};

}  // namespace gateway
