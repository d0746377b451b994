// A whole gateway in the test process, on 127.0.0.1 with ports of its own choosing and no
// portmapper, serving in a thread until the test ends.
#pragma once

#include <thread>

#include "gateway.h"

namespace gwtest {

class ServedGateway {
 public:
  explicit ServedGateway(gateway::GatewaySettings settings = {}) : gateway_(settings) {
    std::string error;
    ok_ = gateway_.open(error);
    if (ok_) thread_ = std::thread([this] { gateway_.run(); });
  }
  ~ServedGateway() {
    gateway_.stop();
    if (thread_.joinable()) thread_.join();
  }
  ServedGateway(const ServedGateway&) = delete;
  ServedGateway& operator=(const ServedGateway&) = delete;

  bool ok() const { return ok_; }
  std::uint16_t port() const { return gateway_.corePort(); }
  std::uint16_t abortPort() const { return gateway_.abortPort(); }
  gateway::GatewayState& state() { return gateway_.state(); }

 private:
  gateway::Gateway gateway_;
  bool ok_ = false;
  std::thread thread_;
};

}  // namespace gwtest
