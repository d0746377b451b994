#include "interrupt_channels.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "record_io.h"
#include "rpc_message.h"

namespace gateway {
namespace {

constexpr int kConnectTimeoutMs = 2000;
// A client service that takes no bytes for this long loses its channel instead of holding up
// the SRQ watch.
constexpr timeval kSendTimeout{1, 0};
// The answers to our calls are read and dropped before every this many calls: often enough
// that they never fill the connection, seldom enough to cost the calls nothing.
constexpr std::uint32_t kDrainEvery = 16;

/// A TCP connection to addr within the time limit; -1 when none.
int ConnectWithin(const sockaddr_in& addr, int timeoutMs) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int error = 0;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    pollfd p{fd, POLLOUT, 0};
    socklen_t length = sizeof error;
    if (poll(&p, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = -1;
  }
  if (error != 0) {
    ::close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
  // An interrupt is one small record that nothing follows soon: it goes out at once.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

/// Reads and drops whatever replies the client sent to earlier calls (they are not awaited).
void DrainReplies(int fd) {
  std::uint8_t sink[512];
  while (recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
  }
}

}  // namespace

struct InterruptChannels::Channel {
  int fd = -1;
  std::uint32_t program = 0;
  std::uint32_t version = 0;
  std::uint32_t xid = 0;
  std::mutex mutex;

  ~Channel() {
    if (fd >= 0) ::close(fd);
  }
};

InterruptChannels::~InterruptChannels() = default;

int InterruptChannels::create(ConnectionId connection, std::uint32_t peer, const Device_RemoteFunc& func) {
  if (func.progFamily != DEVICE_TCP) return VXI11_ERR_NOT_SUPPORTED;
  if (func.hostAddr != peer || func.hostPort == 0) return VXI11_ERR_PARAMETER;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (channels_.contains(connection)) return VXI11_ERR_CHANNEL_EXISTS;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(func.hostPort);
  addr.sin_addr.s_addr = htonl(func.hostAddr);
  auto channel = std::make_shared<Channel>();
  channel->fd = ConnectWithin(addr, kConnectTimeoutMs);
  if (channel->fd < 0) return VXI11_ERR_NO_CHANNEL;
  channel->program = func.progNum;
  channel->version = func.progVers;
  std::lock_guard<std::mutex> lock(mutex_);
  const bool added = channels_.emplace(connection, std::move(channel)).second;
  return added ? VXI11_OK : VXI11_ERR_CHANNEL_EXISTS;
}

int InterruptChannels::destroy(ConnectionId connection) {
  std::shared_ptr<Channel> channel;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = channels_.find(connection);
    if (it == channels_.end()) return VXI11_ERR_NO_CHANNEL;
    channel = std::move(it->second);
    channels_.erase(it);
  }
  return VXI11_OK;
}

bool InterruptChannels::signal(ConnectionId connection, const std::vector<std::uint8_t>& handle) {
  std::shared_ptr<Channel> channel;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = channels_.find(connection);
    if (it == channels_.end()) return false;
    channel = it->second;
  }
  std::lock_guard<std::mutex> lock(channel->mutex);
  // The call is not awaited: a slow or silent client service must not hold up the SRQ watch.
  // Whatever it answered to earlier calls is read and dropped now and then.
  if (channel->xid % kDrainEvery == 0) DrainReplies(channel->fd);
  std::vector<std::uint8_t> copy = handle;
  Device_SrqParms parms{};
  parms.handle.handle_len = static_cast<u_int>(copy.size());
  parms.handle.handle_val = reinterpret_cast<char*>(copy.data());
  std::vector<std::uint8_t> call;
  BeginCall(call, ++channel->xid, channel->program, channel->version, kDeviceIntrSrq);
  AppendXdr(call, reinterpret_cast<xdrproc_t>(xdr_Device_SrqParms), &parms);
  SealRecord(call);
  if (WriteAll(channel->fd, call)) return true;
  ::shutdown(channel->fd, SHUT_RDWR);
  return false;
}

}  // namespace gateway
