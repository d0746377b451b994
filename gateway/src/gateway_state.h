// What every request handler works on: the gateway's settings and its shared state, and the
// caller (which connection, from which host, what ends its waits).
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "call_control.h"
#include "command_bytes.h"
#include "device_name.h"
#include "link_table.h"

namespace gateway {

class InterruptChannels;
class SrqMonitor;

/// Caps on what one client may ask for.
struct Limits {
  std::size_t maxLinksPerClient = 16;
  std::size_t maxWrite = 1024 * 1024;    // bytes of one device_write
  std::size_t maxRead = 1024 * 1024;     // bytes one device_read returns at most
  // Advertised as maxRecvSize. A client here chunks writes at this size but sets END only on a
  // chunk of at most 1024 bytes, so advertising more would leave its long messages unended.
  std::uint32_t maxRecvSize = 1024;
};

/// Lets the abort channel reach the call in progress on another connection's link.
class CallRegistry {
 public:
  virtual ~CallRegistry() = default;
  /// Answers the call in progress on the link with the abort error; false if none was.
  virtual bool abort(ConnectionId connection, LinkId lid) = 0;
};

struct GatewayState {
  explicit GatewayState(const Limits& limits_, const DeviceAddress& defaultDevice_)
      : limits(limits_), defaultDevice(defaultDevice_), links(limits_.maxLinksPerClient) {}

  Limits limits;
  DeviceAddress defaultDevice;  // what inst0 names
  LinkTable links;
  std::uint16_t abortPort = 0;
  CallRegistry* calls = nullptr;            // null: nothing to abort (plain-function use)
  InterruptChannels* interrupts = nullptr;  // null: no interrupt channel (plain-function use)
  SrqMonitor* srq = nullptr;                // null: SRQ is not watched

  /// Each board's addressing as device_docmd's command bytes left it.
  std::mutex addressingMutex;
  std::array<Addressing, kMaxBoard + 1> addressing{};
};

/// One request's caller. control (may be null) lets other threads end its waits and watch
/// its I/O time; replyData holds the bytes a reply points into (read data, docmd output)
/// until the reply is encoded.
struct Caller {
  ConnectionId connection = 0;
  std::uint32_t peer = 0;  // IPv4, host order
  CallControl* control = nullptr;
  std::vector<std::uint8_t>* replyData = nullptr;
};

}  // namespace gateway
