// Where the sim backend finds the rack file GPIBDRV_RACK names.
#pragma once

#include <string>

namespace gpibdrv {

/// The rack file to load for the setting: a path as it is; a bare name ("example" or
/// "example.json") that is no file here from the racks installed with the driver, found from
/// the driver's own place (a package, a prefix install or the build tree alike). A name found
/// nowhere comes back unchanged, for the loader to report.
std::string LocateRackFile(const std::string& setting);

/// The same search from a given folder of the driver, for tests.
std::string LocateRackFile(const std::string& setting, const std::string& driverFolder);

}  // namespace gpibdrv
