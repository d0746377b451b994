// The backends the driver can send its routines to, by the name GPIBDRV_BACKEND gives. A new
// backend is one file that defines its factory, and one row in the table in backends.cpp.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "backend.h"
#include "settings.h"

namespace gpibdrv {

/// What a backend's factory gets from the driver.
struct BackendSetup {
  const Settings& settings;
  /// Reports one line to the technician (standard error and the bus trace). Call it only
  /// from inside a routine or the factory, where the driver's lock is held.
  std::function<void(const std::string& line)> notice;
  /// Records one line in the bus trace only (what the backend found, not a problem).
  std::function<void(const std::string& line)> record;
};

/// Makes a ready backend, or returns null with a one-line reason in problem (the driver then
/// fails every routine with EDVR until it starts again).
using BackendFactory = std::shared_ptr<Backend> (*)(const BackendSetup& setup, std::string& problem);

struct BackendEntry {
  std::string_view name;  // the value of GPIBDRV_BACKEND
  BackendFactory make;
};

/// Every backend built into this driver; the first is the default.
std::span<const BackendEntry> BackendTable();

/// Starts the backend setup.settings names (the default when the name is empty); null, with
/// problem set, when the name is unknown or the backend cannot start.
std::shared_ptr<Backend> StartBackend(const BackendSetup& setup, std::string& problem);

}  // namespace gpibdrv
