// One client connection on the core or the abort channel: reads call records, runs them in
// order and writes the replies. Another thread may answer the call in progress early (the
// abort channel, the I/O time-out watch); the handler's own reply is then dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "call_control.h"
#include "dispatch.h"
#include "request_log.h"

namespace gateway {

class Connection {
 public:
  Connection(GatewayState& gw, RequestLog& log, const Program& program, int fd, ConnectionId id,
             std::uint32_t peer, std::uint16_t port);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  /// Serves calls until the peer closes or shutdown(); then the connection's links and locks go.
  void serve();
  /// Ends serve() from another thread: the socket is shut down and any wait cancelled.
  void shutdown();
  bool finished() const { return finished_.load(); }

  /// Answers the call in progress with error if it works on link lid (any link when lid is
  /// nullopt) and is not answered yet; true if it did.
  bool answerEarly(std::optional<LinkId> lid, int error);
  /// Answers with the I/O time-out error when the call's I/O has run past its io_timeout.
  void checkIoDeadline(CallControl::Clock::time_point now);

  ConnectionId id() const { return id_; }
  std::uint32_t peer() const { return peer_; }

 private:
  void runOne(std::vector<std::uint8_t>& record, bool truncated);
  bool answerLocked(std::optional<LinkId> lid, int error);  // mutex_ held

  GatewayState& gw_;
  RequestLog& log_;
  const Program& program_;
  int fd_;
  ConnectionId id_;
  std::uint32_t peer_;
  std::uint16_t port_;
  CallControl control_;
  std::vector<std::uint8_t> replyData_;  // kept between calls: reads reuse the buffer
  std::vector<std::uint8_t> reply_;
  std::atomic<bool> finished_{false};

  std::mutex mutex_;  // the socket's write side and the call in progress
  bool busy_ = false;
  bool answered_ = false;
  std::uint32_t xid_ = 0;
  std::uint32_t proc_ = 0;
  std::optional<LinkId> lid_;
  std::vector<std::uint8_t> early_;
};

}  // namespace gateway
