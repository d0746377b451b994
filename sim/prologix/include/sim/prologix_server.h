// Serves an adapter emulator to a host program: on a pseudo-terminal, as the USB adapter
// appears (a serial device), or on a TCP port of the loopback interface, as the Ethernet
// adapter does. One host at a time; the serving loop always ends by itself.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "sim/prologix_emulator.h"

namespace sim::prologix {

class Server {
 public:
  /// A pseudo-terminal; the host opens path(). Null, with a message in error, on failure.
  static std::unique_ptr<Server> onPty(std::shared_ptr<gpibdrv::BusDevice> device, Flavour flavour,
                                       std::string& error);
  /// A TCP port on 127.0.0.1 (0: a free one); the host connects to path().
  static std::unique_ptr<Server> onTcp(std::shared_ptr<gpibdrv::BusDevice> device, Flavour flavour,
                                       std::uint16_t port, std::string& error);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// The pty's device path, or "tcp:127.0.0.1:<port>".
  const std::string& path() const { return path_; }

  /// Serves until stop() or until limit has passed.
  void run(std::chrono::milliseconds limit);
  /// Ends run() soon; callable from any thread.
  void stop() { stopping_ = true; }
  /// The adapter goes away, as when its cable is pulled: the pty vanishes (its path with it)
  /// or the TCP connection is dropped (the port takes a new one). Callable from any thread.
  void unplug() { unplugging_ = true; }
  /// What the host has sent so far, and the settings it has made.
  AdapterCounts counts() const;
  AdapterSettings settings() const;

 private:
  Server(std::shared_ptr<gpibdrv::BusDevice> device, Flavour flavour) : emulator_(std::move(device), flavour) {}
  /// One round: waits for input or the emulator's next step, then moves bytes both ways.
  void serveOnce(std::chrono::milliseconds wait);
  void acceptHost();
  void readHost();
  void writeHost();
  void dropHost();
  void closeAll();

  mutable std::mutex mutex_;  // the emulator, between run() and counts()
  Emulator emulator_;
  std::string path_;
  int hostFd_ = -1;      // pty master or the TCP connection
  int keepFd_ = -1;      // pty: our own slave handle, so the master never sees a hang-up
  int listenFd_ = -1;    // TCP: the listening socket
  std::string outbox_;   // emulator output not yet written
  std::atomic<bool> stopping_{false};
  std::atomic<bool> unplugging_{false};
};

}  // namespace sim::prologix
