// The gateway's TCP side: the core and abort channel sockets, one thread per client
// connection, the --allow check and the cap on clients at accept, and the I/O time-out watch.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "address_filter.h"
#include "connection.h"

namespace gateway {

struct ServerConfig {
  std::string listen = "127.0.0.1";
  std::uint16_t port = 0;       // core channel; 0: any free port
  std::uint16_t abortPort = 0;  // abort channel; 0: any free port
  AddressFilter allow;
  std::size_t maxClients = 64;  // connections at once, both channels together
};

class Server final : public CallRegistry {
 public:
  Server(GatewayState& gw, RequestLog& log, ServerConfig config);
  ~Server() override;
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// Binds and listens on both channels; false with a message when a socket cannot be had.
  bool open(std::string& error);
  std::uint16_t corePort() const { return corePort_; }
  std::uint16_t abortPort() const { return abortPort_; }

  /// Accepts and serves until stop(); then ends every connection and returns.
  void run();
  /// Ends run(); safe from a signal handler and from any thread.
  void stop();

  bool abort(ConnectionId connection, LinkId lid) override;

 private:
  struct Client {
    std::shared_ptr<Connection> connection;  // shared: the abort channel and the watch use it unlocked
    std::thread thread;
  };

  void accept(int listenFd, const Program& program);
  void tick();
  void closeAll();

  GatewayState& gw_;
  RequestLog& log_;
  ServerConfig config_;
  int coreFd_ = -1;
  int abortFd_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t corePort_ = 0;
  std::uint16_t abortPort_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::list<Client> clients_;
  ConnectionId nextId_ = 1;
};

}  // namespace gateway
