#include "gateway_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>

#include "vxi11.h"

namespace kxsoak {
namespace {

constexpr int kSessionsPerConnection = 20;
constexpr int kQueriesPerSession = 4;
constexpr u_int kLockWaitMs = 5000;  // the other clients' queries, one after the other
constexpr u_int kIoTimeoutMs = 2000;
constexpr char kDevice[] = "inst0";
constexpr char kQuery[] = "Q0";
constexpr char kReply[] = "KX8100";  // the start of the simulated rack's identification

CLIENT* Connect(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int socket = RPC_ANYSOCK;
  CLIENT* client = clnttcp_create(&address, DEVICE_CORE, DEVICE_CORE_VERSION, &socket, 0, 0);
  if (client != nullptr) {
    timeval limit{10, 0};
    clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&limit));
  }
  return client;
}

class Session {
 public:
  Session(CLIENT* client, ClientCounts& counts) : client_(client), counts_(counts) {}

  // One RPC: counted, and a failure unless it was answered and the check holds.
  template <class Arg, class Res, class Check>
  bool call(enum clnt_stat (*stub)(Arg*, Res*, CLIENT*), Arg arg, Res& res, Check check) {
    ++counts_.requests;
    const bool ok = stub(&arg, &res, client_) == RPC_SUCCESS && check(res);
    if (!ok) ++counts_.failures;
    return ok;
  }

  // A query is a write and its read: under the device lock, as every client that shares the
  // instrument must (a message from another client in between would take the reply away).
  bool query(Device_Link lid) {
    Device_Error error{};
    auto ok = [](const Device_Error& e) { return e.error == 0; };
    if (!call(device_lock_1, Device_LockParms{lid, VXI11_FLAG_WAITLOCK, kLockWaitMs}, error, ok)) return false;
    Device_WriteResp written{};
    Device_WriteParms write{lid, kIoTimeoutMs, 0, VXI11_FLAG_END, {sizeof kQuery - 1, const_cast<char*>(kQuery)}};
    call(device_write_1, write, written, [](const Device_WriteResp& r) { return r.error == 0 && r.size == 2; });
    Device_ReadResp read{};
    call(device_read_1, Device_ReadParms{lid, 64, kIoTimeoutMs, 0, 0, 0}, read, [](const Device_ReadResp& r) {
      return r.error == 0 && r.data.data_len >= sizeof kReply - 1 &&
             std::memcmp(r.data.data_val, kReply, sizeof kReply - 1) == 0;
    });
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reinterpret_cast<char*>(&read));
    Device_ReadStbResp stb{};
    call(device_readstb_1, Device_GenericParms{lid, 0, 0, kIoTimeoutMs}, stb,
         [](const Device_ReadStbResp& r) { return r.error == 0; });
    return call(device_unlock_1, lid, error, ok);
  }

  void run() {
    Create_LinkResp link{};
    char* device = const_cast<char*>(kDevice);
    if (!call(create_link_1, Create_LinkParms{0x534B, 0, 0, device}, link,
              [](const Create_LinkResp& r) { return r.error == 0; })) {
      return;
    }
    for (int q = 0; q < kQueriesPerSession; ++q) query(link.lid);
    Device_Error error{};
    call(destroy_link_1, link.lid, error, [](const Device_Error& e) { return e.error == 0; });
  }

 private:
  CLIENT* client_;
  ClientCounts& counts_;
};

}  // namespace

void RunClient(int port, long quota, ClientCounts& counts) {
  for (long connection = 0; counts.requests < quota; ++connection) {
    CLIENT* client = Connect(port);
    if (client == nullptr) {
      ++counts.failures;
      return;
    }
    Session session(client, counts);
    for (int s = 0; s < kSessionsPerConnection && counts.requests < quota; ++s) {
      session.run();
    }
    clnt_destroy(client);
  }
}

bool DeviceIsFree(int port) {
  CLIENT* client = Connect(port);
  if (client == nullptr) return false;
  Create_LinkResp link{};
  char* device = const_cast<char*>(kDevice);
  Create_LinkParms parms{0x534B, 1, 0, device};  // lockDevice, no waiting
  const bool free = create_link_1(&parms, &link, client) == RPC_SUCCESS && link.error == 0;
  clnt_destroy(client);
  return free;
}

}  // namespace kxsoak
