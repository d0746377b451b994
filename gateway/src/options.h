// The command line of vxi11-gateway.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gateway.h"

namespace gateway {

struct GatewayOptions {
  GatewaySettings gateway;
  bool registerPortmapper = true;
  std::string backend;  // GPIBDRV_BACKEND for the board driver, when given
  std::string rack;     // GPIBDRV_RACK, when given
};

/// Parses argv. Returns nullopt when the program should exit with exitCode (help shown, or a
/// bad option with its message already printed).
std::optional<GatewayOptions> ParseOptions(int argc, char** argv, int& exitCode);

}  // namespace gateway
