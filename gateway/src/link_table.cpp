#include "link_table.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "vxi11.h"

namespace gateway {

int LinkTable::create(ConnectionId connection, std::uint32_t peer, const DeviceAddress& device, LinkId& id) {
  Lock lock(mutex_);
  const auto owned = std::count_if(links_.begin(), links_.end(),
                                   [&](const auto& entry) { return entry.second.connection == connection; });
  if (static_cast<std::size_t>(owned) >= maxLinks_) return VXI11_ERR_RESOURCES;
  id = nextId();
  LinkInfo& link = links_[id];
  link = LinkInfo{};
  link.id = id;
  link.device = device;
  link.connection = connection;
  link.peer = peer;
  return VXI11_OK;
}

LinkId LinkTable::nextId() {
  do {
    lastId_ = lastId_ == std::numeric_limits<LinkId>::max() ? 1 : lastId_ + 1;
  } while (links_.contains(lastId_));
  return lastId_;
}

int LinkTable::destroy(ConnectionId connection, LinkId id) {
  Lock lock(mutex_);
  if (!findLocked(connection, id)) return VXI11_ERR_INVALID_LINK;
  eraseLocked(id);
  return VXI11_OK;
}

void LinkTable::eraseLocked(LinkId id) {
  links_.erase(id);
  if (locks_.erase(id) > 0) changed_.notify_all();
}

LinkInfo* LinkTable::findLocked(ConnectionId connection, LinkId id) {
  const auto it = links_.find(id);
  return it != links_.end() && it->second.connection == connection ? &it->second : nullptr;
}

std::optional<LinkInfo> LinkTable::find(ConnectionId connection, LinkId id) const {
  Lock lock(mutex_);
  const auto it = links_.find(id);
  if (it == links_.end() || it->second.connection != connection) return std::nullopt;
  return it->second;
}

std::optional<LinkInfo> LinkTable::findForPeer(std::uint32_t peer, LinkId id) const {
  Lock lock(mutex_);
  const auto it = links_.find(id);
  if (it == links_.end() || it->second.peer != peer) return std::nullopt;
  return it->second;
}

std::optional<LinkId> LinkTable::holder(const DeviceAddress& device) const {
  for (const auto& [link, locked] : locks_) {
    if (locked == device) return link;
  }
  return std::nullopt;
}

int LinkTable::waitUnlocked(Lock& lock, ConnectionId connection, LinkId id, const LockRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);
  for (;;) {
    const LinkInfo* link = findLocked(connection, id);
    if (!link) return VXI11_ERR_INVALID_LINK;
    const std::optional<LinkId> owner = holder(link->device);
    if (!owner || *owner == id) return VXI11_OK;
    if (request.cancel && request.cancel->cancelled()) return VXI11_ERR_ABORT;
    if (!request.wait || std::chrono::steady_clock::now() >= deadline) return VXI11_ERR_LOCKED;
    changed_.wait_until(lock, deadline);
  }
}

int LinkTable::lock(ConnectionId connection, LinkId id, const LockRequest& request) {
  Lock lock(mutex_);
  const int error = waitUnlocked(lock, connection, id, request);
  if (error != VXI11_OK) return error;
  locks_[id] = findLocked(connection, id)->device;
  return VXI11_OK;
}

int LinkTable::unlock(ConnectionId connection, LinkId id) {
  Lock lock(mutex_);
  if (!findLocked(connection, id)) return VXI11_ERR_INVALID_LINK;
  if (locks_.erase(id) == 0) return VXI11_ERR_NO_LOCK;
  changed_.notify_all();
  return VXI11_OK;
}

int LinkTable::admit(ConnectionId connection, LinkId id, const LockRequest& request, LinkInfo& link) {
  Lock lock(mutex_);
  const int error = waitUnlocked(lock, connection, id, request);
  if (error == VXI11_OK) link = *findLocked(connection, id);
  return error;
}

int LinkTable::setSrq(ConnectionId connection, LinkId id, bool enable, const std::vector<std::uint8_t>& handle) {
  Lock lock(mutex_);
  LinkInfo* link = findLocked(connection, id);
  if (!link) return VXI11_ERR_INVALID_LINK;
  link->srqEnabled = enable;
  link->srqHandle = enable ? handle : std::vector<std::uint8_t>{};
  return VXI11_OK;
}

std::vector<LinkInfo> LinkTable::srqLinks(int board) const {
  Lock lock(mutex_);
  std::vector<LinkInfo> out;
  for (const auto& [id, link] : links_) {
    if (link.srqEnabled && link.device.board == board) out.push_back(link);
  }
  return out;
}

void LinkTable::dropConnection(ConnectionId connection) {
  Lock lock(mutex_);
  for (auto it = links_.begin(); it != links_.end();) {
    const auto next = std::next(it);
    if (it->second.connection == connection) eraseLocked(it->first);
    it = next;
  }
}

void LinkTable::wakeWaiters() {
  Lock lock(mutex_);
  changed_.notify_all();
}

std::size_t LinkTable::size() const {
  Lock lock(mutex_);
  return links_.size();
}

}  // namespace gateway
