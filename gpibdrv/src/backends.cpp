#include "backends.h"

#include <array>

namespace gpibdrv {

// Each backend's own file defines its factory.
#if GPIBDRV_WITH_SIM
std::shared_ptr<Backend> MakeSimBackend(const BackendSetup& setup, std::string& problem);
#endif
std::shared_ptr<Backend> MakeLinuxGpibBackend(const BackendSetup& setup, std::string& problem);
std::shared_ptr<Backend> MakeVxi11Backend(const BackendSetup& setup, std::string& problem);
std::shared_ptr<Backend> MakePrologixBackend(const BackendSetup& setup, std::string& problem);

namespace {

constexpr auto kBackends = std::to_array<BackendEntry>({
#if GPIBDRV_WITH_SIM
    {"sim", MakeSimBackend},
#endif
    {"linux-gpib", MakeLinuxGpibBackend},
    {"vxi11", MakeVxi11Backend},
    {"prologix", MakePrologixBackend},
});

/// "a, b or c", for the message about an unknown name.
std::string NameList() {
  std::string list;
  for (std::size_t i = 0; i < kBackends.size(); ++i) {
    if (i > 0) list += i + 1 == kBackends.size() ? " or " : ", ";
    list += kBackends[i].name;
  }
  return list;
}

}  // namespace

std::span<const BackendEntry> BackendTable() { return kBackends; }

std::shared_ptr<Backend> StartBackend(const BackendSetup& setup, std::string& problem) {
  const std::string& name = setup.settings.backendName;
  for (const BackendEntry& entry : kBackends) {
    if (name.empty() || entry.name == name) return entry.make(setup, problem);
  }
  problem = "gpibdrv: unknown GPIBDRV_BACKEND=" + name + " (use " + NameList() + ")";
  return nullptr;
}

}  // namespace gpibdrv
