#include "options.h"

#include <CLI/CLI.hpp>

namespace gateway {
namespace {

/// CLI11 check of an --allow entry.
std::string CheckNetwork(const std::string& text) {
  return ParseNetwork(text) ? std::string() : "not an IPv4 address or network (a.b.c.d or a.b.c.d/n): " + text;
}

std::string CheckInstrument(const std::string& text) {
  const ParsedName parsed = ParseDeviceName(text, DeviceAddress{});
  const bool ok = parsed.address && !parsed.address->interface && text.size() >= 4 && text.substr(0, 4) != "inst";
  return ok ? std::string() : "not an instrument name gpibN,PAD[,SAD]: " + text;
}

}  // namespace

std::optional<GatewayOptions> ParseOptions(int argc, char** argv, int& exitCode) {
  GatewayOptions options;
  std::vector<std::string> allow;
  std::string inst0 = "gpib0,29";
  CLI::App app{"vxi11-gateway: the GPIB board driver served over VXI-11 (ONC RPC over TCP)"};
  app.add_option("--listen", options.gateway.server.listen, "IPv4 address to listen on")->capture_default_str();
  app.add_option("--port", options.gateway.server.port, "core channel TCP port (0: any free port)")->capture_default_str();
  app.add_option("--abort-port", options.gateway.server.abortPort, "abort channel TCP port (0: any free port)")
      ->capture_default_str();
  bool noRegister = false;
  app.add_flag("--no-register", noRegister, "do not register with the portmapper (clients then need the port)");
  app.add_option("--allow", allow, "accept clients only from these networks (CIDR, repeatable)")
      ->check(CheckNetwork);
  app.add_option("--max-clients", options.gateway.server.maxClients, "connections at once")->capture_default_str()
      ->check(CLI::Range(std::size_t{1}, std::size_t{4096}));
  app.add_option("--max-links", options.gateway.limits.maxLinksPerClient, "links per connection")->capture_default_str()
      ->check(CLI::Range(std::size_t{1}, std::size_t{1024}));
  app.add_option("--max-write", options.gateway.limits.maxWrite, "bytes of one device_write")->capture_default_str()
      ->check(CLI::Range(std::size_t{1}, std::size_t{64} << 20));
  app.add_option("--max-read", options.gateway.limits.maxRead, "bytes one device_read returns at most")->capture_default_str()
      ->check(CLI::Range(std::size_t{1}, std::size_t{64} << 20));
  app.add_option("--inst0", inst0, "the instrument the name inst0 links to")->capture_default_str()
      ->check(CheckInstrument);
  app.add_option("--backend", options.backend, "board driver backend (sets GPIBDRV_BACKEND)");
  app.add_option("--rack", options.rack, "rack file for the sim backend (sets GPIBDRV_RACK)");
  app.add_flag("--log", options.gateway.log, "one line per request on standard error");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a success; every refused option is a usage error, whatever CLI11 numbers it.
    exitCode = app.exit(e) == 0 ? 0 : 2;
    return std::nullopt;
  }
  options.registerPortmapper = !noRegister;
  for (const std::string& entry : allow) options.gateway.server.allow.add(*ParseNetwork(entry));
  options.gateway.defaultDevice = *ParseDeviceName(inst0, DeviceAddress{}).address;
  return options;
}

}  // namespace gateway
