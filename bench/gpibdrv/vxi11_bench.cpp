// Backend vxi11 over loopback, in front of our gateway on the built-in rack: what a null RPC
// costs, how many round trips each library call makes (the goal: at most one per bus routine
// the library calls), and a full mapping of the rack by the panel beside the budget of
// (bus routines x one null RPC), all measured in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gateway_process.h"
#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#include "kx81cal.h"
#include "main/frm_panel81.h"
#include "model/system_model.h"
#include "vxi11.h"

namespace {

gpibdrv_test::GatewayProcess* gGateway = nullptr;
double gNullRpcSeconds = 0.0;  // the median null RPC, measured at start

/// Counts the routines and the round trips the driver's trace reports while it lives.
class RoutineCounter {
 public:
  RoutineCounter() {
    gpibdrv::simbus::SetTraceSink([this](std::string_view line) {
      if (line.find(" board=") == std::string_view::npos) return;  // the driver speaking for itself
      ++routines;
      if (const std::size_t at = line.find(" rpc="); at != std::string_view::npos) {
        roundTrips += std::atol(std::string(line.substr(at + 5)).c_str());
      }
    });
  }
  ~RoutineCounter() { stop(); }
  void stop() { gpibdrv::simbus::SetTraceSink({}); }
  RoutineCounter(const RoutineCounter&) = delete;
  RoutineCounter& operator=(const RoutineCounter&) = delete;
  long routines = 0;
  long roundTrips = 0;
};

/// A plain RPC client of the gateway's core channel, beside the one the driver holds.
CLIENT* CoreClient() {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<std::uint16_t>(gGateway->port()));
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int fd = RPC_ANYSOCK;
  return clnttcp_create(&where, DEVICE_CORE, DEVICE_CORE_VERSION, &fd, 0, 0);
}

bool NullRpc(CLIENT* client) {
  const timeval limit{5, 0};
  const auto none = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
  return clnt_call(client, NULLPROC, none, nullptr, none, nullptr, limit) == RPC_SUCCESS;
}

void BM_NullRpc(benchmark::State& state) {
  CLIENT* client = CoreClient();
  if (!client) {
    state.SkipWithError("cannot reach the gateway");
    return;
  }
  for (auto _ : state) {
    if (!NullRpc(client)) {
      state.SkipWithError("null RPC failed");
      break;
    }
  }
  clnt_destroy(client);
}
BENCHMARK(BM_NullRpc)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Null RPCs timed one by one, appended to samples: the budget's unit, taken between mappings
/// so that both see the same load on this shared machine.
void SampleNullRpc(CLIENT* client, int calls, std::vector<double>& samples) {
  for (int i = 0; i < calls; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (NullRpc(client)) samples.push_back(SecondsSince(start));
  }
}

/// The median null RPC, measured before the library calls so that each can be set beside it.
void MeasureNullRpc() {
  CLIENT* client = CoreClient();
  if (!client) return;
  std::vector<double> samples;
  SampleNullRpc(client, 2000, samples);
  gNullRpcSeconds = Median(std::move(samples));
  clnt_destroy(client);
}

void ReportCounts(benchmark::State& state, const RoutineCounter& counter, std::int64_t runsCounted) {
  const auto runs = static_cast<double>(runsCounted);
  state.counters["routines"] = static_cast<double>(counter.routines) / runs;
  state.counters["rpc"] = static_cast<double>(counter.roundTrips) / runs;
  state.counters["rpc_per_routine"] =
      counter.routines ? static_cast<double>(counter.roundTrips) / static_cast<double>(counter.routines) : 0.0;
}

template <class Call>
void LibraryCall(benchmark::State& state, Call call) {
  kx81SetAddress(0, 29);
  if (call() != 0) state.SkipWithError("the call failed");  // also makes the links
  RoutineCounter counter;
  for (auto _ : state) benchmark::DoNotOptimize(call());
  ReportCounts(state, counter, state.iterations());
  if (gNullRpcSeconds > 0 && counter.routines > 0) {
    const double perCall = static_cast<double>(counter.routines) / static_cast<double>(state.iterations());
    state.counters["budget_s"] = perCall * gNullRpcSeconds;
  }
}

std::int16_t gValue = 0;
std::uint16_t gWord = 0;
std::int16_t gSamples[128];
char gText[16];

BENCHMARK_CAPTURE(LibraryCall, SelectChannel, [] { return kx81SelectChannel(1); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LibraryCall, RdSysId, [] { return kx81RdSysId(gText); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LibraryCall, RdCommandSet, [] { return kx81RdCommandSet(3, &gValue); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LibraryCall, RdEeWord, [] { return kx81RdEeWord(1, 0x700, &gWord); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LibraryCall, RdData128, [] { return kx81RdData(gSamples, 128); })->Unit(benchmark::kMicrosecond);

// One bus routine of one round trip (a serial poll of the rack) beside the null RPC: what the
// gateway's handling of a request adds to the trip, with its watch of the SRQ line running
// (the link asks for service requests).
void BM_SerialPoll(benchmark::State& state) {
  short stb = 0;
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t count = 0;
  DllReadStatusByte(0, 29, &stb, &sta, &err, &count);  // makes the link
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) DllReadStatusByte(0, 29, &stb, &sta, &err, &count);
  const double each = SecondsSince(start) / static_cast<double>(state.iterations());
  if (sta & GPIB_ERR) state.SkipWithError("the serial poll failed");
  if (gNullRpcSeconds > 0) state.counters["vs_null_rpc"] = each / gNullRpcSeconds;
}
BENCHMARK(BM_SerialPoll)->Unit(benchmark::kMicrosecond);

void BM_MapDefaultRack(benchmark::State& state) {
  panel::SystemModel model;
  panel::frmPanel81 window(model);
  window.Form_Load();
  if (model.aChannel.size() != 7) {
    state.SkipWithError("start-up did not map the rack");
    return;
  }
  // The routines and round trips of one mapping, counted from the bus trace; the timed ones
  // run without it, as the trace's own formatting is no part of a mapping.
  RoutineCounter counter;
  window.MapSystem();
  counter.stop();
  // On this shared machine a connection's round trip depends on where the gateway's thread
  // for it and ours happen to run, by a quarter either way. So each mapping runs on a new
  // connection (made and warmed by an untimed mapping), and the null RPCs go over a new
  // connection each time too: both medians are over as many placements.
  constexpr int kNullRpcsPerConnection = 100;
  std::vector<double> mappings;
  std::vector<double> nullRpcs;
  for (auto _ : state) {
    state.PauseTiming();
    gpibdrv::simbus::Reset();
    window.MapSystem();
    if (CLIENT* client = CoreClient()) {
      SampleNullRpc(client, kNullRpcsPerConnection, nullRpcs);
      clnt_destroy(client);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    window.MapSystem();
    mappings.push_back(SecondsSince(start));
  }
  ReportCounts(state, counter, 1);
  const auto routines = static_cast<double>(counter.routines);
  // The goal: a mapping within 1.2 x (bus routines x one null RPC), medians of both.
  const double nullRpc = Median(nullRpcs);
  state.counters["null_rpc_us"] = nullRpc * 1e6;
  state.counters["map_median_ms"] = Median(mappings) * 1e3;
  if (nullRpc > 0) state.counters["vs_budget"] = Median(mappings) / (routines * nullRpc);
  if (model.aChannel.size() != 7) state.SkipWithError("mapping failed");
}
BENCHMARK(BM_MapDefaultRack)->Unit(benchmark::kMillisecond);

// The same mapping on the sim backend in this process: the panel's and the rack's own share
// of the time above, which no network call is part of.
void BM_MapDefaultRackOnSim(benchmark::State& state) {
  setenv("GPIBDRV_BACKEND", "sim", 1);
  gpibdrv::simbus::Reset();
  {
    panel::SystemModel model;
  panel::frmPanel81 window(model);
    window.Form_Load();
    RoutineCounter counter;
    for (auto _ : state) window.MapSystem();
    state.counters["routines"] = static_cast<double>(counter.routines) / static_cast<double>(state.iterations());
    if (model.aChannel.size() != 7) state.SkipWithError("mapping failed");
  }
  setenv("GPIBDRV_BACKEND", "vxi11", 1);
  gpibdrv::simbus::Reset();
}
BENCHMARK(BM_MapDefaultRackOnSim)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The gateway as it runs in service: no bus trace file.
  gpibdrv_test::GatewayProcess::Options options;
  options.trace = false;
  gpibdrv_test::GatewayProcess gateway(options);
  if (!gateway.start()) {
    std::fprintf(stderr, "vxi11_bench: %s\n", gateway.error().c_str());
    return 1;
  }
  gGateway = &gateway;
  setenv("GPIBDRV_BACKEND", "vxi11", 1);
  setenv("GPIBDRV_VXI11_HOST", gateway.endpoint().c_str(), 1);
  gpibdrv::simbus::Reset();
  MeasureNullRpc();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gGateway = nullptr;
  return 0;
}
