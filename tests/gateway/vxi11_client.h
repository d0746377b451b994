// Our own VXI-11 test client over the generated client stubs: the calls the real clients
// never make (abort, the interrupt channel, docmd) and the ones they do, on loopback.
#pragma once

#include <cstdint>
#include <string>

#include "vxi11.h"

namespace gwtest {

class Vxi11Client {
 public:
  /// Connects to the program on 127.0.0.1:port; every call gives up after callTimeoutMs.
  explicit Vxi11Client(std::uint16_t port, std::uint32_t program = DEVICE_CORE,
                       std::uint32_t version = DEVICE_CORE_VERSION, int callTimeoutMs = 10000);
  ~Vxi11Client();
  Vxi11Client(const Vxi11Client&) = delete;
  Vxi11Client& operator=(const Vxi11Client&) = delete;

  bool connected() const { return client_ != nullptr; }
  CLIENT* rpc() const { return client_; }
  /// Closes the connection as a client that goes away would.
  void close();

  Create_LinkResp createLink(const std::string& name, bool lock = false, unsigned lockTimeout = 0);
  int write(Device_Link lid, const std::string& data, int flags = VXI11_FLAG_END, unsigned ioTimeout = 2000);

  struct Read {
    clnt_stat stat;
    int error;
    int reason;
    std::string data;
  };
  Read read(Device_Link lid, unsigned size = 256, unsigned ioTimeout = 2000);
  Device_ReadStbResp readStb(Device_Link lid);
  int clear(Device_Link lid);
  int lock(Device_Link lid, int flags = 0, unsigned lockTimeout = 0);
  int destroyLink(Device_Link lid);
  /// On an abort channel connection.
  int abort(Device_Link lid);
  int createIntrChan(std::uint32_t hostAddr, std::uint16_t port);
  int destroyIntrChan();
  int enableSrq(Device_Link lid, bool enable, const std::string& handle);

  struct Docmd {
    int error;
    std::string data;
  };
  Docmd docmd(Device_Link lid, int cmd, const std::string& dataIn, int datasize = 1);
  /// A bus status docmd: the 16-bit value, or -error.
  int busStatus(Device_Link lid, int which);

 private:
  CLIENT* client_ = nullptr;
};

}  // namespace gwtest
