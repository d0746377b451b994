// One soak client of the gateway: our own RPC client over loopback TCP, making sessions of
// create_link, queries (lock, write, read, serial poll, unlock), then destroy_link, and
// reconnecting now and then (the gateway then drops whatever it held for the connection).
#pragma once

#include <atomic>
#include <cstdint>

namespace kxsoak {

/// What a client has done so far; shared with the parent, which watches and may kill it.
struct ClientCounts {
  std::atomic<long> requests{0};
  std::atomic<long> failures{0};
};

/// Makes requests to the gateway's core channel on 127.0.0.1:port until counts.requests
/// reaches quota (or the process is killed). A request fails when the RPC gets no answer or
/// the answer is not what the simulated rack gives.
void RunClient(int port, long quota, ClientCounts& counts);

/// True when a fresh connection can link to inst0 and take its lock at once: no lock of a
/// client that went away is left behind.
bool DeviceIsFree(int port);

}  // namespace kxsoak
