// The whole gateway in one object: shared state, SRQ watch, interrupt channels, the request
// log and the server. The program runs one; tests and benchmarks run one in their process.
#pragma once

#include <memory>
#include <string>

#include "gateway_state.h"
#include "interrupt_channels.h"
#include "request_log.h"
#include "server.h"
#include "srq_monitor.h"

namespace gateway {

struct GatewaySettings {
  ServerConfig server;
  Limits limits;
  DeviceAddress defaultDevice{.board = 0, .primary = 29};
  bool log = false;
};

class Gateway {
 public:
  explicit Gateway(const GatewaySettings& settings);
  ~Gateway();
  Gateway(const Gateway&) = delete;
  Gateway& operator=(const Gateway&) = delete;

  /// Opens both channels' sockets; false with a message.
  bool open(std::string& error) { return server_.open(error); }
  /// Serves until stop(); then ends every connection and the SRQ watch.
  void run();
  void stop() { server_.stop(); }

  std::uint16_t corePort() const { return server_.corePort(); }
  std::uint16_t abortPort() const { return server_.abortPort(); }
  GatewayState& state() { return state_; }

 private:
  GatewayState state_;
  RequestLog log_;
  InterruptChannels interrupts_;
  SrqMonitor srq_;
  Server server_;
};

}  // namespace gateway
