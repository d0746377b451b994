#include "vxi11_intr.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "vxi11.h"

namespace gpibdrv {
namespace {

// A device_intr_srq call is a few dozen bytes; anything much larger is not one.
constexpr std::size_t kMaxRecord = 1024;
constexpr std::size_t kMaxConnections = 4;
constexpr std::uint32_t kLastFragment = 0x80000000u;
constexpr int kListenBacklog = 4;
// How often calls that came while no routine looked are answered.
constexpr auto kAnswerEvery = std::chrono::milliseconds(100);

std::uint32_t ReadBigEndian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

/// The reply message, encoded and framed as one last fragment.
std::vector<std::uint8_t> Frame(rpc_msg& reply) {
  std::vector<std::uint8_t> out(4 + 256);
  XDR xdr;
  xdrmem_create(&xdr, reinterpret_cast<char*>(out.data() + 4), static_cast<u_int>(out.size() - 4), XDR_ENCODE);
  if (!xdr_replymsg(&xdr, &reply)) return {};
  const std::uint32_t length = xdr_getpos(&xdr);
  xdr_destroy(&xdr);
  const std::uint32_t mark = kLastFragment | length;
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mark >> (24 - 8 * i));
  out.resize(4 + length);
  return out;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool InterruptChannel::start(const sockaddr_in& local, const sockaddr_in& gateway, std::string& problem) {
  stop();
  std::random_device random;
  std::generate(handle_.begin(), handle_.end(), [&random] { return static_cast<std::uint8_t>(random()); });
  gateway_ = gateway.sin_addr;
  local_ = local;
  local_.sin_port = 0;
  srq_ = false;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socklen_t length = sizeof local_;
  const bool listening = listener_ >= 0 && bind(listener_, reinterpret_cast<sockaddr*>(&local_), sizeof local_) == 0 &&
                         listen(listener_, kListenBacklog) == 0 &&
                         getsockname(listener_, reinterpret_cast<sockaddr*>(&local_), &length) == 0;
  if (!listening) {
    problem = std::string("cannot listen for the interrupt channel: ") + std::strerror(errno);
    stop();
    return false;
  }
  stopping_ = false;
  answering_ = std::thread(&InterruptChannel::keepAnswering, this);
  return true;
}

void InterruptChannel::stop() {
  if (answering_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(stopMutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    answering_.join();
  }
  for (Connection& connection : connections_) CloseFd(connection.fd);
  connections_.clear();
  CloseFd(listener_);
}

void InterruptChannel::keepAnswering() {
  std::unique_lock<std::mutex> lock(stopMutex_);
  while (!stopped_.wait_for(lock, kAnswerEvery, [this] { return stopping_; })) {
    std::unique_lock<std::mutex> look(mutex_, std::try_to_lock);
    if (look) serve(std::chrono::nanoseconds::zero());
  }
}

bool InterruptChannel::waitForSrq(std::chrono::steady_clock::time_point deadline) {
  using Clock = std::chrono::steady_clock;
  std::lock_guard<std::mutex> lock(mutex_);
  if (listener_ < 0) return false;
  for (;;) {
    // Whatever came is answered even when the request is already known.
    const auto left = srq_ ? Clock::duration::zero() : deadline - Clock::now();
    serve(std::max(Clock::duration::zero(), left));
    if (srq_ || Clock::now() >= deadline) return srq_;
  }
}

void InterruptChannel::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (listener_ >= 0) serve(std::chrono::nanoseconds::zero());
  srq_ = false;
}

void InterruptChannel::serve(std::chrono::nanoseconds timeout) {
  // With nothing to wait for and the gateway connected, reading its connection is the whole
  // look (a connection that ends leaves the listener to the next look).
  if (timeout <= std::chrono::nanoseconds::zero() && !connections_.empty()) {
    readConnections(nullptr, MSG_DONTWAIT);
    return;
  }
  std::vector<pollfd> watched{{listener_, POLLIN, 0}};
  for (const Connection& connection : connections_) watched.push_back({connection.fd, POLLIN, 0});
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timespec limit{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
  if (ppoll(watched.data(), watched.size(), &limit, nullptr) <= 0) return;
  // Connections first: accept() may add to the list the indices refer to.
  readConnections(watched.data() + 1, 0);
  // What a new connection has brought already belongs to this look as well.
  if (watched[0].revents != 0 && accept()) serve(std::chrono::nanoseconds::zero());
}

void InterruptChannel::readConnections(const pollfd* polled, int flags) {
  // From the last: a connection that ends is taken out of the list.
  for (std::size_t i = connections_.size(); i-- > 0;) {
    if ((polled && polled[i].revents == 0) || receive(connections_[i], flags)) continue;
    CloseFd(connections_[i].fd);
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool InterruptChannel::accept() {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  if (fd < 0) return false;
  // Only the gateway we gave our port to may call us, and only a few connections at once.
  if (peer.sin_addr.s_addr != gateway_.s_addr || connections_.size() >= kMaxConnections) {
    CloseFd(fd);
    return false;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  connections_.push_back({fd, {}, {}});
  return true;
}

bool InterruptChannel::receive(Connection& connection, int flags) {
  std::array<std::uint8_t, 512> chunk{};
  const ssize_t got = recv(connection.fd, chunk.data(), chunk.size(), flags);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (got <= 0) return false;
  connection.pending.insert(connection.pending.end(), chunk.begin(), chunk.begin() + got);
  return takeRecords(connection);
}

bool InterruptChannel::takeRecords(Connection& connection) {
  std::vector<std::uint8_t>& pending = connection.pending;
  while (pending.size() >= 4) {
    const std::uint32_t mark = ReadBigEndian(pending.data());
    const std::size_t length = mark & ~kLastFragment;
    if (length > kMaxRecord - connection.record.size()) return false;
    if (pending.size() < 4 + length) return true;
    connection.record.insert(connection.record.end(), pending.begin() + 4, pending.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    pending.erase(pending.begin(), pending.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    if ((mark & kLastFragment) == 0) continue;
    const Answer answered = answer(connection.record);
    connection.record.clear();
    if (answered.reply.empty()) return false;
    if (answered.srq) srq_ = true;
    // A gateway that has hung up gets no SIGPIPE sent our way, only a failed send.
    if (send(connection.fd, answered.reply.data(), answered.reply.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(answered.reply.size())) {
      return false;
    }
  }
  return true;
}

InterruptChannel::Answer InterruptChannel::answer(std::span<const std::uint8_t> record) const {
  XDR in;
  xdrmem_create(&in, reinterpret_cast<char*>(const_cast<std::uint8_t*>(record.data())),
                static_cast<u_int>(record.size()), XDR_DECODE);
  std::array<char, MAX_AUTH_BYTES> credentials{};
  std::array<char, MAX_AUTH_BYTES> verifier{};
  rpc_msg call{};
  call.rm_call.cb_cred.oa_base = credentials.data();
  call.rm_call.cb_verf.oa_base = verifier.data();
  if (!xdr_callmsg(&in, &call) || call.rm_direction != CALL) return {};

  rpc_msg reply{};
  reply.rm_xid = call.rm_xid;
  reply.rm_direction = REPLY;
  reply.rm_reply.rp_stat = MSG_ACCEPTED;
  reply.acpted_rply.ar_verf = _null_auth;
  reply.acpted_rply.ar_stat = SUCCESS;
  reply.acpted_rply.ar_results.where = nullptr;
  // xdr_void takes no arguments; the detour through void (*)() is the cast that says so.
  reply.acpted_rply.ar_results.proc = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
  Answer answered;
  if (call.rm_call.cb_prog != DEVICE_INTR) {
    reply.acpted_rply.ar_stat = PROG_UNAVAIL;
  } else if (call.rm_call.cb_vers != DEVICE_INTR_VERSION) {
    reply.acpted_rply.ar_stat = PROG_MISMATCH;
    reply.acpted_rply.ar_vers.low = reply.acpted_rply.ar_vers.high = DEVICE_INTR_VERSION;
  } else if (call.rm_call.cb_proc == device_intr_srq) {
    Device_SrqParms parms{};
    const bool decoded = xdr_Device_SrqParms(&in, &parms) != 0;
    // A handle we never gave out is refused like arguments that do not decode.
    const auto* quoted = reinterpret_cast<const std::uint8_t*>(parms.handle.handle_val);
    answered.srq = decoded && std::equal(handle_.begin(), handle_.end(), quoted, quoted + parms.handle.handle_len);
    if (!answered.srq) reply.acpted_rply.ar_stat = GARBAGE_ARGS;
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_Device_SrqParms), reinterpret_cast<char*>(&parms));
  } else if (call.rm_call.cb_proc != NULLPROC) {
    reply.acpted_rply.ar_stat = PROC_UNAVAIL;
  }
  xdr_destroy(&in);
  answered.reply = Frame(reply);
  return answered;
}

}  // namespace gpibdrv
