// The core channel to a VXI-11 gateway: one TCP connection carrying the standard's RPCs, its
// port asked of the portmapper when the user gave none. Every call made on it is counted, so
// the bus trace can show the round trips each routine cost.
#pragma once

#include <netinet/in.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <string_view>

#include "vxi11.h"

namespace gpibdrv {

/// Where the gateway is: GPIBDRV_VXI11_HOST=host[:port].
struct Vxi11Endpoint {
  std::string host;
  int port = 0;  // 0: ask the portmapper
  /// "host:port", or the host alone, for messages.
  std::string describe() const { return port ? host + ":" + std::to_string(port) : host; }
};

/// Parses host[:port]: a host name or IPv4 address, and a port from 1 to 65535. False, with a
/// one-line reason in problem, on anything else.
bool ParseVxi11Endpoint(std::string_view text, Vxi11Endpoint& endpoint, std::string& problem);

/// A connected TCP socket to host:port within the time limit, or -1 with problem set.
int ConnectTcp(const std::string& host, int port, std::chrono::milliseconds limit, sockaddr_in& peer,
               std::string& problem);

/// While it lives, a write to a gateway that has gone fails with EPIPE instead of ending the
/// program with SIGPIPE (the RPC library writes with plain write()). After a failed write,
/// drain() takes back the SIGPIPE it raised. A program that holds SIGPIPE back itself keeps
/// its own pending signals.
class QuietPipe {
 public:
  QuietPipe();
  ~QuietPipe();
  QuietPipe(const QuietPipe&) = delete;
  QuietPipe& operator=(const QuietPipe&) = delete;
  void drain();

 private:
  bool heldBefore() const { return sigismember(&previous_, SIGPIPE) == 1; }
  sigset_t previous_{};
};

class CoreChannel {
 public:
  CoreChannel() = default;
  CoreChannel(const CoreChannel&) = delete;
  CoreChannel& operator=(const CoreChannel&) = delete;
  ~CoreChannel() { close(); }

  /// Connects to the gateway's core channel; false, with a one-line reason, when it cannot.
  bool open(const Vxi11Endpoint& endpoint, std::chrono::milliseconds limit, std::string& problem);
  /// Drops the connection; the gateway then forgets our links.
  void close();
  bool isOpen() const { return client_ != nullptr; }

  /// Runs one generated client stub (device_write_1, ...) with the given time limit. False
  /// when no result came: problem says why, and the channel is closed unless the gateway
  /// answered (see Answered).
  template <class Arg, class Res>
  bool call(enum clnt_stat (*stub)(Arg*, Res*, CLIENT*), Arg& arg, Res& res, std::chrono::milliseconds limit,
            std::string& problem) {
    ++roundTrips_;
    if (!client_) return false;
    setTimeLimit(limit);
    QuietPipe quiet;
    const enum clnt_stat status = stub(&arg, &res, client_);
    if (status == RPC_SUCCESS) return true;
    quiet.drain();
    problem = clnt_sperrno(status);
    if (!Answered(status)) close();
    return false;
  }

  /// Whether the gateway answered, though not with a result (no such procedure, arguments
  /// it could not decode): the connection is still good. Anything else leaves it in doubt.
  static bool Answered(enum clnt_stat status) {
    return status == RPC_PROCUNAVAIL || status == RPC_PROGUNAVAIL || status == RPC_PROGVERSMISMATCH ||
           status == RPC_CANTDECODEARGS || status == RPC_AUTHERROR || status == RPC_SYSTEMERROR;
  }

  /// Round trips since the last reset (the portmapper's included).
  int roundTrips() const { return roundTrips_; }
  void resetRoundTrips() { roundTrips_ = 0; }
  /// Our end of the connection and the gateway's (the interrupt channel listens on ours).
  const sockaddr_in& local() const { return local_; }
  const sockaddr_in& peer() const { return peer_; }

 private:
  /// The core channel's port from the portmapper on the gateway's host; 0 with problem set.
  int lookUpPort(const std::string& host, std::chrono::milliseconds limit, std::string& problem);
  void setTimeLimit(std::chrono::milliseconds limit);

  CLIENT* client_ = nullptr;
  int roundTrips_ = 0;
  sockaddr_in local_{};
  sockaddr_in peer_{};
};

}  // namespace gpibdrv
