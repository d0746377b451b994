// The links every connection made and the device locks they hold. A link belongs to the
// connection that created it: any other connection naming its id is refused, and when the
// connection ends its links and locks go with it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "call_control.h"
#include "device_name.h"

namespace gateway {

using ConnectionId = std::uint64_t;
using LinkId = std::int32_t;

struct LinkInfo {
  LinkId id = 0;
  DeviceAddress device;
  ConnectionId connection = 0;
  std::uint32_t peer = 0;  // the client host's IPv4 address, host order
  bool srqEnabled = false;
  std::vector<std::uint8_t> srqHandle;
};

/// What a wait for a device's lock came to.
struct LockRequest {
  bool wait = false;          // the waitlock flag
  std::uint32_t timeoutMs = 0;  // lock_timeout
  const CallControl* cancel = nullptr;
};

class LinkTable {
 public:
  explicit LinkTable(std::size_t maxLinksPerConnection) : maxLinks_(maxLinksPerConnection) {}

  /// New link for the connection; VXI11_ERR_RESOURCES beyond the per-connection cap.
  int create(ConnectionId connection, std::uint32_t peer, const DeviceAddress& device, LinkId& id);
  /// Removes the link and releases its lock; VXI11_ERR_INVALID_LINK if not the connection's.
  int destroy(ConnectionId connection, LinkId id);
  /// The link if this connection made it.
  std::optional<LinkInfo> find(ConnectionId connection, LinkId id) const;
  /// The link if a connection from this client host made it (the abort channel is another
  /// connection of the same client).
  std::optional<LinkInfo> findForPeer(std::uint32_t peer, LinkId id) const;

  /// Takes the device's lock for the link: VXI11_OK, ERR_LOCKED (held by another link after
  /// the wait), ERR_ABORT (cancelled while waiting) or ERR_INVALID_LINK.
  int lock(ConnectionId connection, LinkId id, const LockRequest& request);
  /// VXI11_OK or ERR_NO_LOCK when this link holds none.
  int unlock(ConnectionId connection, LinkId id);
  /// For an I/O call: the link, once its device is not locked by another link (waiting as
  /// lock() does when asked). Error codes as lock().
  int admit(ConnectionId connection, LinkId id, const LockRequest& request, LinkInfo& link);

  int setSrq(ConnectionId connection, LinkId id, bool enable, const std::vector<std::uint8_t>& handle);
  /// Links on the board with SRQ enabled.
  std::vector<LinkInfo> srqLinks(int board) const;

  /// Ends the connection's links and locks (it closed or died).
  void dropConnection(ConnectionId connection);
  /// Wakes every lock wait so that it looks at its cancel flag.
  void wakeWaiters();
  std::size_t size() const;

 private:
  using Lock = std::unique_lock<std::mutex>;
  LinkInfo* findLocked(ConnectionId connection, LinkId id);
  /// Waits until no other link holds the device's lock; returns the error code.
  int waitUnlocked(Lock& lock, ConnectionId connection, LinkId id, const LockRequest& request);
  std::optional<LinkId> holder(const DeviceAddress& device) const;
  LinkId nextId();
  void eraseLocked(LinkId id);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<LinkId, LinkInfo> links_;
  std::map<LinkId, DeviceAddress> locks_;  // link holding a lock -> its device
  std::size_t maxLinks_;
  LinkId lastId_ = 0;
};

}  // namespace gateway
