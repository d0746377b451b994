// The gateway in this process on loopback, the built-in rack on each of 16 boards.
//
// QueryVsNullRpc: the median round trip of one query (device_write "Q0", device_read of the
// reply) against the median of the null procedure on the same gateway, sampled alternately;
// counters: query_us, null_us, ratio (query / null) and per_rpc (query / two nulls: a query is
// two calls).
// ParallelQueries: queries per second with 1 and with 16 clients, each on its own link to its
// own board (one instrument per board: two clients on one instrument would take each other's
// replies). ParallelNullRpc: the same with the null procedure, the machine's own limit;
// ParallelBusQueries: the same queries on the board driver directly, the bus's own limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bus.h"
#include "gateway.h"
#include "gpibdrv/sim_bus.h"
#include "sim/instrument_factory.h"
#include "vxi11_client.h"

namespace {

constexpr int kBoards = 16;

class BenchGateway {
 public:
  BenchGateway() {
    gpibdrv::simbus::Reset();
    for (int board = 0; board < kBoards; ++board) {
      std::string error;
      gpibdrv::simbus::InstallDevice(board, sim::MakeInstrument("", &error).device);
    }
    std::string error;
    gateway_.open(error);
    thread_ = std::thread([this] { gateway_.run(); });
  }
  ~BenchGateway() {
    gateway_.stop();
    thread_.join();
  }
  std::uint16_t port() const { return gateway_.corePort(); }

 private:
  gateway::Gateway gateway_{gateway::GatewaySettings{}};
  std::thread thread_;
};

BenchGateway& Served() {
  static BenchGateway gateway;
  return gateway;
}

bool Query(gwtest::Vxi11Client& client, Device_Link lid) {
  return client.write(lid, "Q0\n") == VXI11_OK && client.read(lid).error == VXI11_OK;
}

bool_t XdrNothing(XDR*, void*) { return TRUE; }

/// The null procedure (number 0): one RPC round trip with no work behind it.
bool Null(gwtest::Vxi11Client& client) {
  const timeval limit{10, 0};
  const auto nothing = reinterpret_cast<xdrproc_t>(XdrNothing);
  return clnt_call(client.rpc(), 0, nothing, nullptr, nothing, nullptr, limit) == RPC_SUCCESS;
}

double MedianUs(std::vector<double>& samples) {
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
  return samples[samples.size() / 2];
}

template <class F>
double TimeUs(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void QueryVsNullRpc(benchmark::State& state) {
  gwtest::Vxi11Client client(Served().port());
  const Device_Link lid = client.createLink("gpib0,29").lid;
  std::vector<double> queries;
  std::vector<double> nulls;
  for (auto _ : state) {
    bool ok = true;
    queries.push_back(TimeUs([&] { ok = Query(client, lid) && ok; }));
    nulls.push_back(TimeUs([&] { ok = Null(client) && ok; }));
    if (!ok) state.SkipWithError("a call failed");
  }
  const double query = MedianUs(queries);
  const double null = MedianUs(nulls);
  state.counters["query_us"] = query;
  state.counters["null_us"] = null;
  state.counters["ratio"] = query / null;
  state.counters["per_rpc"] = query / (2 * null);
}
BENCHMARK(QueryVsNullRpc)->Iterations(5000)->UseRealTime();

void ParallelQueries(benchmark::State& state) {
  gwtest::Vxi11Client client(Served().port());
  const std::string name = "gpib" + std::to_string(state.thread_index()) + ",29";
  const Device_Link lid = client.createLink(name).lid;
  for (auto _ : state) {
    if (!Query(client, lid)) state.SkipWithError("a query failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParallelQueries)->Threads(1)->Threads(16)->UseRealTime()->MinTime(2.0);

// The same with the null procedure: how far this machine lets 16 loopback RPC clients scale at
// all, beside which ParallelQueries is to be read.
void ParallelNullRpc(benchmark::State& state) {
  gwtest::Vxi11Client client(Served().port());
  for (auto _ : state) {
    if (!Null(client)) state.SkipWithError("a call failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParallelNullRpc)->Threads(1)->Threads(16)->UseRealTime()->MinTime(2.0);

// The same queries straight on the board driver, no network: the bus's own limit.
void ParallelBusQueries(benchmark::State& state) {
  Served();
  const gateway::DeviceAddress device{.board = state.thread_index(), .primary = 29};
  const std::uint8_t query[] = {'Q', '0', '\n'};
  std::uint8_t reply[256];
  for (auto _ : state) {
    const bool ok = !gateway::BusWrite(device, query, true).failed() && !gateway::BusRead(device, reply, -1).failed();
    if (!ok) state.SkipWithError("a bus call failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParallelBusQueries)->Threads(1)->Threads(16)->UseRealTime()->MinTime(2.0);

}  // namespace
