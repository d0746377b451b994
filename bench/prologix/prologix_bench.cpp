// The front panel's mapping of the built-in rack over backend prologix, through the adapter
// emulator on a pty, beside the same mapping on the sim backend. The counters say what each
// mapping cost on the link: driver routine calls, the messages that reached the rack, the
// "++" and data lines the adapter received, its round trips (lines that wait for an answer:
// read, serial poll, srq, version) and re-addressings, per driver call and per transaction of
// the library or the panel (one message), and per routine the lines of one call. Then single
// library calls, each with the routines, lines and round trips it costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "gpibdrv/sim_bus.h"
#include "kx81cal.h"
#include "link/message_box.h"
#include "main/frm_panel81.h"
#include "model/system_model.h"
#include "sim/default_rack.h"
#include "sim/prologix_server.h"
#include "sim/rack.h"

namespace {

/// The rack behind a counter of the messages it receives.
class CountingRack : public sim::Rack {
 public:
  CountingRack() : sim::Rack(sim::DefaultRack()) {}
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override {
    ++messages;
    sim::Rack::onMessage(message, now);
  }
  std::atomic<long> messages{0};
};

/// Every driver call from the trace: how many of each routine, and the adapter lines each
/// took (the backend's "adapter=N" at the end of its line).
class CallCounter {
 public:
  CallCounter() {
    gpibdrv::simbus::SetTraceSink([this](std::string_view line) { take(line); });
  }
  ~CallCounter() { gpibdrv::simbus::SetTraceSink({}); }
  CallCounter(const CallCounter&) = delete;
  CallCounter& operator=(const CallCounter&) = delete;
  void reset() { routines.clear(); }
  long calls() const {
    long n = 0;
    for (const auto& [name, count] : routines) n += count.calls;
    return n;
  }

  struct Count {
    long calls = 0;
    long lines = 0;
  };
  std::map<std::string, Count> routines;

 private:
  void take(std::string_view line) {
    // "HH:MM:SS.mmm Entry board=..."; the panel's Dll entries count with the library's.
    const std::size_t start = line.find(' ') + 1;
    std::string_view entry = line.substr(start, line.find(' ', start) - start);
    if (line.find(" board=") == std::string_view::npos) return;  // the driver speaking itself
    if (entry.starts_with("Dll")) entry.remove_prefix(3);
    Count& count = routines[std::string(entry)];
    ++count.calls;
    if (const std::size_t at = line.rfind(" adapter="); at != std::string_view::npos) {
      count.lines += std::atol(std::string(line.substr(at + 9)).c_str());
    }
  }
};

class CountingBox : public panel::MessageBox {
 public:
  void Show(std::string_view, std::string_view) override { ++shown; }
  int shown = 0;
};

/// What crossed the link to the adapter between two looks at its counts.
struct LinkCounts {
  double lines = 0;         // "++" and data lines
  double roundTrips = 0;    // lines that wait for the adapter's answer
  double addressChanges = 0;
};

LinkCounts Since(const sim::prologix::AdapterCounts& before, const sim::prologix::AdapterCounts& after) {
  const auto delta = [&](const char* name) {
    const auto was = before.byCommand.find(name);
    const auto is = after.byCommand.find(name);
    return (is == after.byCommand.end() ? 0 : is->second) - (was == before.byCommand.end() ? 0 : was->second);
  };
  LinkCounts counts;
  counts.lines = static_cast<double>(after.commands + after.dataLines - before.commands - before.dataLines);
  counts.roundTrips = static_cast<double>(delta("read") + delta("spoll") + delta("srq") + delta("ver"));
  counts.addressChanges = static_cast<double>(after.addressChanges - before.addressChanges);
  return counts;
}

/// The emulator on a pty in a thread of its own, and the driver on backend prologix at it,
/// for as long as this lives.
class PtyAdapter {
 public:
  explicit PtyAdapter(std::shared_ptr<gpibdrv::BusDevice> rack) {
    server_ = sim::prologix::Server::onPty(std::move(rack), sim::prologix::Flavour::Genuine, error_);
    if (!server_) return;
    serving_ = std::thread([this] { server_->run(std::chrono::minutes(10)); });
    setenv("GPIBDRV_BACKEND", "prologix", 1);
    setenv("GPIBDRV_PROLOGIX", server_->path().c_str(), 1);
    gpibdrv::simbus::Reset();
  }
  ~PtyAdapter() {
    unsetenv("GPIBDRV_BACKEND");
    unsetenv("GPIBDRV_PROLOGIX");
    gpibdrv::simbus::Reset();
    if (server_) server_->stop();
    if (serving_.joinable()) serving_.join();
  }
  PtyAdapter(const PtyAdapter&) = delete;
  PtyAdapter& operator=(const PtyAdapter&) = delete;

  const sim::prologix::Server* server() const { return server_.get(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  std::unique_ptr<sim::prologix::Server> server_;
  std::thread serving_;
};

double PerRun(benchmark::State& state, double total) { return total / static_cast<double>(state.iterations()); }

/// Maps the rack once per iteration with a window loaded as the program does.
void MapRepeatedly(benchmark::State& state, CountingRack& rack, CallCounter& counter,
                   const sim::prologix::Server* adapter) {
  CountingBox box;
  panel::ScopedMessageBox installed(box);
  panel::SystemModel model;
  panel::frmPanel81 window(model);
  window.Form_Load();
  counter.reset();
  const long messagesBefore = rack.messages;
  const sim::prologix::AdapterCounts before = adapter ? adapter->counts() : sim::prologix::AdapterCounts{};
  for (auto _ : state) window.MapSystem();
  const long calls = counter.calls();
  state.counters["calls"] = PerRun(state, static_cast<double>(calls));
  state.counters["messages"] = PerRun(state, static_cast<double>(rack.messages - messagesBefore));
  if (box.shown > 0 || model.aChannel.size() != 7) state.SkipWithError("mapping failed");
  if (!adapter) return;
  const LinkCounts link = Since(before, adapter->counts());
  state.counters["adapter_lines"] = PerRun(state, link.lines);
  state.counters["round_trips"] = PerRun(state, link.roundTrips);
  state.counters["readdressings"] = PerRun(state, link.addressChanges);
  state.counters["lines_per_call"] = link.lines / static_cast<double>(calls);
  state.counters["round_trips_per_call"] = link.roundTrips / static_cast<double>(calls);
  // One message is one transaction of the library or the panel (a command and its completion).
  state.counters["round_trips_per_message"] = link.roundTrips / static_cast<double>(rack.messages - messagesBefore);
  for (const auto& [name, count] : counter.routines) {
    state.counters["lines_per_" + name] = static_cast<double>(count.lines) / static_cast<double>(count.calls);
  }
}

void BM_MapDefaultRackOnSim(benchmark::State& state) {
  gpibdrv::simbus::Reset();
  auto rack = std::make_shared<CountingRack>();
  gpibdrv::simbus::InstallDevice(0, rack);
  CallCounter counter;
  MapRepeatedly(state, *rack, counter, nullptr);
}
BENCHMARK(BM_MapDefaultRackOnSim)->Unit(benchmark::kMillisecond);

void BM_MapDefaultRackOnAdapterPty(benchmark::State& state) {
  auto rack = std::make_shared<CountingRack>();
  PtyAdapter adapter(rack);
  if (!adapter.server()) {
    state.SkipWithError(adapter.error().c_str());
    return;
  }
  CallCounter counter;
  MapRepeatedly(state, *rack, counter, adapter.server());
}
BENCHMARK(BM_MapDefaultRackOnAdapterPty)->Unit(benchmark::kMillisecond);

std::int16_t gValue = 0;
std::uint16_t gWord = 0;
std::int16_t gSamples[128];
char gText[16];

/// One library call again and again over the adapter: the driver routines, adapter lines and
/// round trips it costs.
template <class Call>
void LibraryCall(benchmark::State& state, Call call) {
  auto rack = std::make_shared<CountingRack>();
  PtyAdapter adapter(rack);
  if (!adapter.server()) {
    state.SkipWithError(adapter.error().c_str());
    return;
  }
  kx81SetAddress(0, 29);
  if (call() != 0) state.SkipWithError("the call failed");  // also opens the adapter
  CallCounter counter;
  const sim::prologix::AdapterCounts before = adapter.server()->counts();
  for (auto _ : state) benchmark::DoNotOptimize(call());
  const LinkCounts link = Since(before, adapter.server()->counts());
  state.counters["routines"] = PerRun(state, static_cast<double>(counter.calls()));
  state.counters["lines"] = PerRun(state, link.lines);
  state.counters["round_trips"] = PerRun(state, link.roundTrips);
  state.counters["readdressings"] = PerRun(state, link.addressChanges);
}
BENCHMARK_CAPTURE(LibraryCall, SelectChannel, [] { return kx81SelectChannel(1); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibraryCall, RdSysId, [] { return kx81RdSysId(gText); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibraryCall, RdCommandSet, [] { return kx81RdCommandSet(3, &gValue); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibraryCall, RdEeWord, [] { return kx81RdEeWord(1, 0x700, &gWord); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibraryCall, RdData128, [] { return kx81RdData(gSamples, 128); })->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
