// prologix-sim: the adapter emulator in front of a simulated rack, for starting the panel or
// the library against the prologix backend by hand. Prints the path to give the backend and
// serves until interrupted or until its time is up.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <string>

#include "sim/instrument_factory.h"
#include "sim/prologix_server.h"

namespace {

sim::prologix::Server* gServer = nullptr;

void OnSignal(int) {
  if (gServer) gServer->stop();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Prologix-style GPIB adapter emulator in front of the simulated 8100 rack"};
  std::string rackFile;
  int tcpPort = -1;
  bool compatible = false;
  int minutes = 60;
  app.add_option("--rack", rackFile, "rack file (default: the built-in rack)")->check(CLI::ExistingFile);
  app.add_option("--tcp", tcpPort, "serve on this TCP port of 127.0.0.1 instead of a pty (0: any free port)")
      ->check(CLI::Range(0, 65535));
  app.add_flag("--compatible", compatible, "behave as an open-hardware compatible (addresses 1..29, its version text)");
  app.add_option("--minutes", minutes, "stop after this many minutes")->check(CLI::Range(1, 24 * 60));
  CLI11_PARSE(app, argc, argv);

  std::string error;
  sim::SimSetup setup = sim::MakeInstrument(rackFile, &error);
  if (!setup.device) {
    std::fprintf(stderr, "prologix-sim: %s\n", error.c_str());
    return 1;
  }
  const auto flavour = compatible ? sim::prologix::Flavour::Compatible : sim::prologix::Flavour::Genuine;
  auto server = tcpPort >= 0
                    ? sim::prologix::Server::onTcp(setup.device, flavour, static_cast<std::uint16_t>(tcpPort), error)
                    : sim::prologix::Server::onPty(setup.device, flavour, error);
  if (!server) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  gServer = server.get();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("%s\n", server->path().c_str());
  std::fprintf(stderr, "prologix-sim: %s adapter; start a program with\n  GPIBDRV_BACKEND=prologix GPIBDRV_PROLOGIX=%s\n",
               compatible ? "compatible" : "genuine", server->path().c_str());
  std::fflush(stdout);
  server->run(std::chrono::minutes(minutes));
  return 0;
}
