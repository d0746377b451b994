#include "rack_location.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace gpibdrv {
namespace {

namespace fs = std::filesystem;

// The racks folder seen from the driver's folder: after install (<libdir>/kx8100 to
// <datadir>/kx8100/racks) and in the build tree (lib/ to share/kx8100/racks).
constexpr std::array<const char*, 2> kRackFolders = {GPIBDRV_RACKS_FROM_INSTALL, GPIBDRV_RACKS_FROM_BUILD};

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::string DriverFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DriverFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  return fs::path(info.dli_fname).parent_path().string();
}

}  // namespace

std::string LocateRackFile(const std::string& setting, const std::string& driverFolder) {
  const bool bareName = !setting.empty() && setting.find('/') == std::string::npos;
  if (!bareName || IsFile(setting) || driverFolder.empty()) return setting;
  for (const char* folder : kRackFolders) {
    const fs::path racks = fs::path(driverFolder) / folder;
    for (const fs::path& candidate : {racks / setting, racks / (setting + ".json")}) {
      if (IsFile(candidate)) return candidate.lexically_normal().string();
    }
  }
  return setting;
}

std::string LocateRackFile(const std::string& setting) { return LocateRackFile(setting, DriverFolder()); }

}  // namespace gpibdrv
