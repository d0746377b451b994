// vxi11-gateway: serves the board driver's instruments to VXI-11 clients on the network.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "gateway.h"
#include "options.h"
#include "portmap.h"

namespace {

gateway::Gateway* gGateway = nullptr;

void OnSignal(int) {
  if (gGateway) gGateway->stop();
}

void ApplyDriverSettings(const gateway::GatewayOptions& options) {
  if (!options.backend.empty()) setenv("GPIBDRV_BACKEND", options.backend.c_str(), 1);
  if (!options.rack.empty()) setenv("GPIBDRV_RACK", options.rack.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const std::optional<gateway::GatewayOptions> options = gateway::ParseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  ApplyDriverSettings(*options);

  const std::string& listen = options->gateway.server.listen;
  gateway::Gateway gw(options->gateway);
  std::string error;
  if (!gw.open(error)) {
    std::fprintf(stderr, "vxi11-gateway: %s\n", error.c_str());
    return 1;
  }
  if (options->registerPortmapper && !gateway::RegisterCore(gw.corePort(), error)) {
    std::fprintf(stderr, "vxi11-gateway: %s\n", error.c_str());
    return 1;
  }
  if (listen != "127.0.0.1" && options->gateway.server.allow.empty()) {
    std::fprintf(stderr, "vxi11-gateway: listening on %s without --allow: every host that reaches it can use the bus\n",
                 listen.c_str());
  }
  gGateway = &gw;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  std::printf("vxi11-gateway: core channel %s:%u, abort channel %s:%u%s\n", listen.c_str(), gw.corePort(),
              listen.c_str(), gw.abortPort(), options->registerPortmapper ? ", registered with the portmapper" : "");
  std::fflush(stdout);
  gw.run();
  gGateway = nullptr;
  if (options->registerPortmapper) gateway::UnregisterCore(gw.corePort());
  return 0;
}
