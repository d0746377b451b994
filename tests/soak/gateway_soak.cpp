// Gateway soak: the real vxi11-gateway on 127.0.0.1 (simulated rack), and clients in their own
// processes making a bounded number of requests (100 000 by default, 8 clients at a time),
// opening and closing links and connections. Two clients are killed part-way, most likely
// while they hold the device lock, and replaced. At the end every request must have
// had its right answer, no lock may be left behind, the gateway's resident memory (taken once
// a tenth of the requests is done) may have grown by at most --max-growth-kib, and the gateway
// must stop cleanly on SIGTERM (under ASan: without a leak report).
//
//   gateway_soak --gateway PATH [--clients N] [--requests N] [--max-growth-kib K]
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "gateway_client.h"
#include "gateway_process.h"
#include "resident_memory.h"

namespace {

using kxsoak::ClientCounts;

constexpr int kKilled = 2;            // clients killed part-way
constexpr double kKilledAt = 0.3;     // of their quota

struct Options {
  std::string gateway;
  long clients = 8;
  long requests = 100'000;
  long maxGrowthKib = -1;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--gateway") {
      o.gateway = value;
      continue;
    }
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (*end != '\0' || n < 0) return false;
    if (name == "--clients") o.clients = n;
    else if (name == "--requests") o.requests = n;
    else if (name == "--max-growth-kib") o.maxGrowthKib = n;
    else return false;
  }
  return argc % 2 == 1 && !o.gateway.empty() && o.clients > kKilled;
}

pid_t StartClient(int port, long quota, ClientCounts& counts) {
  const pid_t pid = fork();
  if (pid == 0) {
    kxsoak::RunClient(port, quota, counts);
    _exit(0);
  }
  return pid;
}

// Runs the clients to the end, killing the first kKilled part-way and replacing each with a
// client for the rest of its quota. Returns the gateway's resident KiB once a tenth was done.
long RunClients(const Options& o, int port, pid_t gatewayPid, ClientCounts* counts) {
  const long quota = o.requests / o.clients;
  std::vector<pid_t> pids;
  for (long i = 0; i < o.clients; ++i) pids.push_back(StartClient(port, quota, counts[i]));
  std::vector<bool> killed(static_cast<std::size_t>(o.clients), false);
  long warmKib = 0;
  for (std::size_t running = pids.size(); running > 0;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    long done = 0;
    for (long i = 0; i < o.clients + kKilled; ++i) done += counts[i].requests;
    if (warmKib == 0 && done >= o.requests / 10) warmKib = kxsoak::ResidentKib(gatewayPid);
    for (int k = 0; k < kKilled; ++k) {
      const auto slot = static_cast<std::size_t>(k);
      if (killed[slot] || counts[k].requests < static_cast<long>(quota * kKilledAt)) continue;
      kill(pids[slot], SIGKILL);
      killed[slot] = true;
      pids.push_back(StartClient(port, quota - counts[k].requests, counts[o.clients + k]));
      ++running;
    }
    while (running > 0 && waitpid(-1, nullptr, WNOHANG) > 0) --running;
  }
  return warmKib;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: gateway_soak --gateway PATH [--clients N] [--requests N] [--max-growth-kib K]\n");
    return 2;
  }
  kxsoak::GatewayProcess gateway(o.gateway);
  if (!gateway.started()) return 1;
  const std::size_t slots = static_cast<std::size_t>(o.clients + kKilled);
  void* shared = mmap(nullptr, slots * sizeof(ClientCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return 1;
  auto* counts = new (shared) ClientCounts[slots];
  const long warmKib = RunClients(o, gateway.port(), gateway.pid(), counts);
  long requests = 0;
  long failures = 0;
  for (std::size_t i = 0; i < slots; ++i) {
    requests += counts[i].requests;
    failures += counts[i].failures;
  }
  const bool free = kxsoak::DeviceIsFree(gateway.port());
  const long endKib = kxsoak::ResidentKib(gateway.pid());
  const int status = gateway.stop();
  std::printf("gateway soak: %ld requests from %ld clients (%d killed part-way), %ld failed; device lock %s; "
              "gateway resident %ld KiB after a tenth, %ld KiB at the end (%+ld KiB); stopped with status %d\n",
              requests, o.clients, kKilled, failures, free ? "free" : "LEFT BEHIND", warmKib, endKib,
              endKib - warmKib, status);
  const bool grew = o.maxGrowthKib >= 0 && endKib - warmKib > o.maxGrowthKib;
  if (grew) std::printf("gateway soak: resident memory grew by more than %ld KiB\n", o.maxGrowthKib);
  return failures == 0 && free && !grew && status == 0 && requests >= o.requests - o.clients ? 0 : 1;
}
