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

// The rack behind a counter of messages: once the count is reached, each matching message
// gets an injected status fault just before the rack takes it.
class LateFault : public gpibdrv::BusDevice {
 public:
  LateFault(std::shared_ptr<sim::Rack> rack, std::string prefix, int n, std::uint8_t bits)
      : rack_(std::move(rack)), prefix_(std::move(prefix)), left_(n), bits_(bits) {}
  int primaryAddress() const override { return rack_->primaryAddress(); }
  bool isListening() const override { return rack_->isListening(); }
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override {
    if (message.starts_with(prefix_) && --left_ <= 0) rack_->faults().addStatusBits({std::string(message), bits_, 1});
    rack_->onMessage(message, now);
  }
  std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) override {
    return rack_->onTalk(out, eoi, now);
  }
  std::uint8_t onSerialPoll(gpibdrv::Clock::time_point now) override { return rack_->onSerialPoll(now); }
  std::optional<gpibdrv::Clock::time_point> srqTime(gpibdrv::Clock::time_point now) override {
    return rack_->srqTime(now);
  }
  void onDeviceClear(gpibdrv::Clock::time_point now) override { rack_->onDeviceClear(now); }

 private:
  std::shared_ptr<sim::Rack> rack_;
  std::string prefix_;
  int left_;
  std::uint8_t bits_;
};

}  // namespace

void Kx81Test::FailFromNth(const std::string& prefix, int n, std::uint8_t bits) {
  gpibdrv::simbus::InstallDevice(0, std::make_shared<LateFault>(rack, prefix, n, bits));
}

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
