#include "kx81_fixture.h"

#include <unistd.h>

#include <filesystem>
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

// The rack behind a hook that sees each message before the rack does.
class Intercepted : public gpibdrv::BusDevice {
 public:
  Intercepted(std::shared_ptr<sim::Rack> rack, MessageHook hook) : rack_(std::move(rack)), hook_(std::move(hook)) {}
  int primaryAddress() const override { return rack_->primaryAddress(); }
  bool isListening() const override { return rack_->isListening(); }
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override {
    rack_->onMessage(hook_(message, *rack_), now);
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
  MessageHook hook_;
};

}  // namespace

std::string Kx81Test::TestFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id too: other checkouts on this machine may run the same test at the same time.
  const std::string dir = ::testing::TempDir() + "kx81_" + test->test_suite_name() + "_" + test->name() + "_" +
                          std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  folders_.push_back(dir);
  return dir;
}

void Kx81Test::InterceptMessages(MessageHook hook) {
  gpibdrv::simbus::InstallDevice(0, std::make_shared<Intercepted>(rack, std::move(hook)));
}

void Kx81Test::FailFromNth(const std::string& prefix, int n, std::uint8_t bits) {
  auto left = std::make_shared<int>(n);
  InterceptMessages([prefix, left, bits](std::string_view message, sim::Rack& rack) {
    if (message.starts_with(prefix) && --*left <= 0) rack.faults().addStatusBits({std::string(message), bits, 1});
    return std::string(message);
  });
}

Kx81Test::Kx81Test() : rack(std::make_shared<sim::Rack>(sim::DefaultRack())) {
  rack->setDurations(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  Install(rack, busCalls_);
}

Kx81Test::~Kx81Test() {
  gpibdrv::simbus::Reset();
  for (const std::string& dir : folders_) std::filesystem::remove_all(dir);
}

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
