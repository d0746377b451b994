// A VXI-11 core channel in this process that answers the way some gateways do and ours never
// does: no interrupt channel, reads longer than asked or in pieces, writes that take nothing,
// any error code on demand. Served by the generated dispatcher on a loopback port of the
// system's choice, from a thread of its own that stops with the object.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace gpibdrv_test {

/// What the odd gateway does; tests change it between calls.
struct OddBehaviour {
  int linkError = 0;        // create_link's answer
  int writeError = 0;       // device_write's
  bool writeTakesNothing = false;
  std::string readData = "ABCD";  // what one device_read returns
  int readReason = 0x04;    // its reason bits (END)
  int readError = 0;
  bool srqAsserted = true;  // the bus status "SRQ"
};

/// What the odd gateway was asked, for the tests to check.
struct OddRequests {
  int links = 0;
  int interruptChannels = 0;
  int writes = 0;
  int reads = 0;
  int busStatus = 0;
};

class OddGateway {
 public:
  OddGateway();
  ~OddGateway();
  OddGateway(const OddGateway&) = delete;
  OddGateway& operator=(const OddGateway&) = delete;

  int port() const { return port_; }
  std::string endpoint() const { return "127.0.0.1:" + std::to_string(port_); }
  void set(const OddBehaviour& behaviour);
  OddRequests requests() const;

 private:
  void serve();

  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace gpibdrv_test
