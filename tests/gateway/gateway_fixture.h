// A gateway state over a scripted instrument on board 0, address 29, and two callers on two
// connections, for tests that run the request handlers as plain functions.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gateway_state.h"
#include "handlers.h"
#include "kxtest/scripted_bus.h"

namespace gwtest {

class GatewayTest : public kxtest::ScriptedBusTest {
 protected:
  explicit GatewayTest(gateway::Limits limits = {}) : gw(limits, gateway::DeviceAddress{.board = 0, .primary = 29}) {}

  struct Client {
    gateway::CallControl control;
    std::vector<std::uint8_t> replyData;
    gateway::Caller caller;
  };

  /// A caller on its own connection (1, 2, ...), from the loopback host.
  gateway::Caller& client(gateway::ConnectionId id) {
    Client& c = clients_[id];
    c.caller = {.connection = id, .peer = 0x7F000001, .control = &c.control, .replyData = &c.replyData};
    return c.caller;
  }

  Create_LinkResp link(const gateway::Caller& caller, const std::string& name, bool lock = false,
                       unsigned lockTimeout = 0) {
    std::string copy = name;
    Create_LinkParms parms{};
    parms.lockDevice = lock;
    parms.lock_timeout = lockTimeout;
    parms.device = copy.data();
    return gateway::CreateLink(gw, caller, parms);
  }

  Device_WriteResp write(const gateway::Caller& caller, gateway::LinkId lid, const std::string& bytes,
                         int flags = VXI11_FLAG_END, unsigned lockTimeout = 0) {
    std::string copy = bytes;
    Device_WriteParms parms{};
    parms.lid = lid;
    parms.io_timeout = 1000;
    parms.lock_timeout = lockTimeout;
    parms.flags = flags;
    parms.data.data_val = copy.data();
    parms.data.data_len = static_cast<u_int>(copy.size());
    return gateway::DeviceWrite(gw, caller, parms);
  }

  struct Read {
    int error;
    int reason;
    std::string data;
  };

  Read read(const gateway::Caller& caller, gateway::LinkId lid, unsigned size = 256, int flags = 0,
            char termChar = 0) {
    const Device_ReadParms parms{lid, size, 1000, 0, flags, termChar};
    const Device_ReadResp resp = gateway::DeviceRead(gw, caller, parms);
    return {resp.error, resp.reason, std::string(resp.data.data_val ? resp.data.data_val : "", resp.data.data_len)};
  }

  static Device_GenericParms generic(gateway::LinkId lid, int flags = 0, unsigned lockTimeout = 0) {
    return Device_GenericParms{lid, flags, lockTimeout, 1000};
  }

  gateway::GatewayState gw;

 private:
  std::map<gateway::ConnectionId, Client> clients_;
};

}  // namespace gwtest
