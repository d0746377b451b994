// The interrupt channels clients asked for with create_intr_chan: one per connection, a
// TCP connection back to the client host's RPC service, on which the gateway calls
// device_intr_srq with the handle a link gave in device_enable_srq.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "link_table.h"
#include "vxi11.h"

namespace gateway {

class InterruptChannels {
 public:
  InterruptChannels() = default;
  ~InterruptChannels();
  InterruptChannels(const InterruptChannels&) = delete;
  InterruptChannels& operator=(const InterruptChannels&) = delete;

  /// Connects to the client's service. The address must be the client host's own (peer):
  /// the gateway calls back only the host that asked. VXI-11 error codes.
  int create(ConnectionId connection, std::uint32_t peer, const Device_RemoteFunc& func);
  int destroy(ConnectionId connection);
  /// Sends device_intr_srq with the handle on the connection's channel, if it has one;
  /// false when the channel is missing or broken.
  bool signal(ConnectionId connection, const std::vector<std::uint8_t>& handle);

 private:
  struct Channel;
  std::mutex mutex_;
  std::map<ConnectionId, std::shared_ptr<Channel>> channels_;
};

}  // namespace gateway
