// The front panel's own cost: mapping a full rack of 128 amplifiers and starting up on the
// built-in rack, with the simulated instrument answering at once (no bus latency). The
// counters give the bus transactions per run, so the time per transaction can be set beside
// the cost of a bare command through the same driver.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "gpibdrv/sim_bus.h"
#include "link/message_box.h"
#include "link/transactions.h"
#include "main/frm_panel81.h"
#include "sim/default_rack.h"
#include "sim/rack.h"

namespace {

/// The rack behind a counter of the messages it receives (one per bus transaction).
class CountingRack : public gpibdrv::BusDevice {
 public:
  explicit CountingRack(sim::RackConfig config) : rack_(std::move(config)) {}
  int primaryAddress() const override { return rack_.primaryAddress(); }
  bool isListening() const override { return rack_.isListening(); }
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override {
    ++messages_;
    rack_.onMessage(message, now);
  }
  std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) override {
    return rack_.onTalk(out, eoi, now);
  }
  std::uint8_t onSerialPoll(gpibdrv::Clock::time_point now) override { return rack_.onSerialPoll(now); }
  std::optional<gpibdrv::Clock::time_point> srqTime(gpibdrv::Clock::time_point now) override {
    return rack_.srqTime(now);
  }
  void onDeviceClear(gpibdrv::Clock::time_point now) override { rack_.onDeviceClear(now); }

  std::int64_t messages() const { return messages_; }

 private:
  sim::Rack rack_;
  std::int64_t messages_ = 0;
};

/// Every slot an 8120/8130 amplifier with every option and table.
sim::RackConfig FullRack() {
  sim::RackConfig config;
  const sim::Card amp = sim::MakeAmplifier(
      1, 0,
      {sim::kOptBalance, sim::kOptInternalAutoZero, sim::kOptExternalAutoZero, sim::kOptZcal,
       sim::kOptRemoteSense, sim::kOptVcal, sim::kOptRcal1, sim::kOptRcal2, sim::kOptShunt1,
       sim::kOptShunt2, sim::kOptXmonV, sim::kOptXmonExternal, sim::kOptXmonI},
      {true, true, true, true});
  for (auto& slot : config.cards) slot = amp;
  return config;
}

/// Counts what would have been reported instead of waiting for a click.
class CountingBox : public panel::MessageBox {
 public:
  void Show(std::string_view /*text*/, std::string_view /*title*/) override { ++shown; }
  int shown = 0;
};

std::shared_ptr<CountingRack> Install(sim::RackConfig config) {
  gpibdrv::simbus::Reset();
  auto device = std::make_shared<CountingRack>(std::move(config));
  gpibdrv::simbus::InstallDevice(0, device);
  return device;
}

/// Transactions per run, and the run's time divided among them (seconds each).
void ReportTransactions(benchmark::State& state, std::int64_t transactions) {
  state.counters["transactions"] =
      static_cast<double>(transactions) / static_cast<double>(state.iterations());
  state.counters["s_per_transaction"] = benchmark::Counter(
      static_cast<double>(transactions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MapFullRack(benchmark::State& state) {
  const auto device = Install(FullRack());
  CountingBox box;
  panel::ScopedMessageBox installed(box);
  panel::SystemModel model;
  panel::frmPanel81 window(model);
  window.Form_Load();
  const std::int64_t atLoad = device->messages();
  for (auto _ : state) window.MapSystem();
  state.counters["channels"] = static_cast<double>(model.aChannel.size());
  ReportTransactions(state, device->messages() - atLoad);
  if (box.shown > 0 || model.aAmp.size() != sim::kSlotCount) state.SkipWithError("mapping failed");
}
BENCHMARK(BM_MapFullRack)->Unit(benchmark::kMillisecond);

void BM_StartupDefaultRack(benchmark::State& state) {
  const auto device = Install(sim::DefaultRack());
  CountingBox box;
  panel::ScopedMessageBox installed(box);
  panel::SystemModel model;
  for (auto _ : state) {
    panel::frmPanel81 window(model);
    window.Form_Load();
    window.show();
    QApplication::processEvents();
  }
  ReportTransactions(state, device->messages());
  if (box.shown > 0 || model.aChannel.size() != 7) state.SkipWithError("start-up failed");
}
BENCHMARK(BM_StartupDefaultRack)->Unit(benchmark::kMillisecond);

// One bare command through the panel's link and the same driver, for scale.
void BM_BareCommand(benchmark::State& state) {
  const auto device = Install(sim::DefaultRack());
  panel::InstrumentLink link;
  link.Gpib.iAddr = 29;
  for (auto _ : state) panel::SendCommand(link, "S 1");
  if (link.iErrStep != 0) state.SkipWithError("command failed");
  ReportTransactions(state, device->messages());
}
BENCHMARK(BM_BareCommand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gpibdrv::simbus::Reset();
  return 0;
}
