// vxi11-gateway: serves the board driver's instruments to VXI-11 clients on the network.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "options.h"
#include "portmap.h"
#include "server.h"

namespace {

gateway::Server* gServer = nullptr;

void OnSignal(int) {
  if (gServer) gServer->stop();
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

  gateway::GatewayState state(options->limits, options->defaultDevice);
  gateway::RequestLog log;
  log.enable(options->log);
  gateway::Server server(state, log, options->server);
  std::string error;
  if (!server.open(error)) {
    std::fprintf(stderr, "vxi11-gateway: %s\n", error.c_str());
    return 1;
  }
  if (options->registerPortmapper && !gateway::RegisterCore(server.corePort(), error)) {
    std::fprintf(stderr, "vxi11-gateway: %s\n", error.c_str());
    return 1;
  }
  gServer = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("vxi11-gateway: core channel %s:%u, abort channel %s:%u%s\n", options->server.listen.c_str(),
              server.corePort(), options->server.listen.c_str(), server.abortPort(),
              options->registerPortmapper ? ", registered with the portmapper" : "");
  std::fflush(stdout);
  server.run();
  gServer = nullptr;
  if (options->registerPortmapper) gateway::UnregisterCore(server.corePort());
  return 0;
}
