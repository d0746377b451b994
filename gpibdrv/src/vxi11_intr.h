// The interrupt channel of a VXI-11 link: a small RPC service of our own that the gateway
// calls (device_intr_srq) when an instrument asserts SRQ. It listens on our end of the core
// connection only, takes connections only from the gateway's address and requests only with
// the handle we gave the gateway, and keeps the service request until a serial poll. The
// routine that asks for the request reads what has arrived, so an interrupt sent ahead of a
// reply is there without another thread's wake-up; a thread of its own only answers, every
// 100 ms, what came while no routine looked (a gateway may wait for the answer).
#pragma once

#include <netinet/in.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace gpibdrv {

class InterruptChannel {
 public:
  InterruptChannel() = default;
  InterruptChannel(const InterruptChannel&) = delete;
  InterruptChannel& operator=(const InterruptChannel&) = delete;
  ~InterruptChannel() { stop(); }

  /// Listens on local's address (a port of the system's choice) for calls from gateway's
  /// address; false, with a one-line reason, when it cannot.
  bool start(const sockaddr_in& local, const sockaddr_in& gateway, std::string& problem);
  void stop();

  /// Where the gateway reaches us (address and port in host order, as create_intr_chan
  /// takes them) and the handle it must quote.
  std::uint32_t hostAddress() const { return ntohl(local_.sin_addr.s_addr); }
  std::uint16_t hostPort() const { return ntohs(local_.sin_port); }
  std::span<const std::uint8_t> handle() const { return handle_; }

  /// True once a service request came since the last clear(), reading and answering what the
  /// gateway sent and waiting for one until deadline.
  bool waitForSrq(std::chrono::steady_clock::time_point deadline);
  /// The same without waiting.
  bool pending() { return waitForSrq({}); }
  /// Reads what has arrived (requests raised before now), then forgets the service request.
  void clear();

  /// One record of the RPC stream as we answer it: the reply record (empty: no reply), and
  /// whether it carried our handle. Public for the tests, which feed it bytes.
  struct Answer {
    std::vector<std::uint8_t> reply;
    bool srq = false;
  };
  Answer answer(std::span<const std::uint8_t> record) const;

 private:
  struct Connection {
    int fd = -1;
    std::vector<std::uint8_t> pending;  // bytes of records not yet complete
    std::vector<std::uint8_t> record;   // fragments of the record being assembled
  };

  /// Accepts, reads and answers what has arrived, waiting up to timeout for anything to.
  void serve(std::chrono::nanoseconds timeout);
  /// The answering thread: looks every 100 ms unless a routine is looking.
  void keepAnswering();
  /// Reads every connection (only those polled says are readable, when given, one pollfd per
  /// connection in order) and closes those that end.
  void readConnections(const pollfd* polled, int flags);
  /// Takes a connection waiting on the listener; true when it was the gateway's.
  bool accept();
  /// Reads what arrived (recv flags: MSG_DONTWAIT for a look that waits for nothing); false
  /// when the connection is to be closed.
  bool receive(Connection& connection, int flags);
  bool takeRecords(Connection& connection);

  int listener_ = -1;
  std::vector<Connection> connections_;
  sockaddr_in local_{};
  in_addr gateway_{};
  std::array<std::uint8_t, 16> handle_{};
  bool srq_ = false;

  std::mutex mutex_;  // the connections and srq_
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread answering_;
};

}  // namespace gpibdrv
