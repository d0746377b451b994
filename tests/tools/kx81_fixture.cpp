#include "kx81_fixture.h"

#include <sstream>

#include "cli.h"
#include "gpibdrv/sim_bus.h"
#include "sim/default_rack.h"
#include "sim/rack_file.h"

namespace kx81test {
namespace {

void Install(const std::shared_ptr<sim::Rack>& rack, const std::shared_ptr<int>& calls) {
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::InstallDevice(0, rack);
  gpibdrv::simbus::SetTraceSink([calls](std::string_view) { ++*calls; });
}

}  // namespace

Kx81Test::Kx81Test() : rack(std::make_shared<sim::Rack>(sim::DefaultRack())) {
  rack->setDurations(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  Install(rack, busCalls_);
}

Kx81Test::~Kx81Test() { gpibdrv::simbus::Reset(); }

void Kx81Test::UseRackFile(const std::string& json) {
  std::string error;
  const auto file = sim::ParseRackFile(json, &error);
  ASSERT_TRUE(file) << error;
  rack = std::make_shared<sim::Rack>(file->rack);
  Install(rack, busCalls_);
}

RunResult Kx81Test::Run(const std::vector<std::string>& args, bool terminal) {
  std::vector<const char*> argv{"kx81"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  RunResult r;
  r.exit = kx81tool::Run(static_cast<int>(argv.size()), argv.data(), {out, err, terminal});
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace kx81test
