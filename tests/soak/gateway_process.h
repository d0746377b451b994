// The gateway program started for a soak: on 127.0.0.1, any free ports, not registered with
// the portmapper; its core port read from the line it prints when it is ready.
#pragma once

#include <sys/types.h>

#include <string>

namespace kxsoak {

class GatewayProcess {
 public:
  explicit GatewayProcess(const std::string& program);
  ~GatewayProcess();
  GatewayProcess(const GatewayProcess&) = delete;
  GatewayProcess& operator=(const GatewayProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  /// SIGTERM, then its exit status (0: stopped cleanly; -1: killed after 30 s).
  int stop();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace kxsoak
