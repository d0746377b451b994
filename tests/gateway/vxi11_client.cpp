#include "vxi11_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <csignal>

namespace gwtest {

Vxi11Client::Vxi11Client(std::uint16_t port, std::uint32_t program, std::uint32_t version, int callTimeoutMs) {
  // A connection the gateway closed is then a failed call, not the end of the test program.
  std::signal(SIGPIPE, SIG_IGN);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int sock = RPC_ANYSOCK;
  client_ = clnttcp_create(&addr, program, version, &sock, 0, 0);
  if (!client_) return;
  timeval timeout{callTimeoutMs / 1000, (callTimeoutMs % 1000) * 1000};
  clnt_control(client_, CLSET_TIMEOUT, reinterpret_cast<char*>(&timeout));
}

Vxi11Client::~Vxi11Client() { close(); }

void Vxi11Client::close() {
  if (client_) clnt_destroy(client_);
  client_ = nullptr;
}

Create_LinkResp Vxi11Client::createLink(const std::string& name, bool lock, unsigned lockTimeout) {
  std::string copy = name;
  Create_LinkParms parms{};
  parms.clientId = 1;
  parms.lockDevice = lock;
  parms.lock_timeout = lockTimeout;
  parms.device = copy.data();
  Create_LinkResp resp{};
  if (create_link_1(&parms, &resp, client_) != RPC_SUCCESS) resp.error = -1;
  return resp;
}

int Vxi11Client::write(Device_Link lid, const std::string& data, int flags, unsigned ioTimeout) {
  std::string copy = data;
  Device_WriteParms parms{};
  parms.lid = lid;
  parms.io_timeout = ioTimeout;
  parms.flags = flags;
  parms.data.data_val = copy.data();
  parms.data.data_len = static_cast<u_int>(copy.size());
  Device_WriteResp resp{};
  return device_write_1(&parms, &resp, client_) == RPC_SUCCESS ? resp.error : -1;
}

Vxi11Client::Read Vxi11Client::read(Device_Link lid, unsigned size, unsigned ioTimeout) {
  Device_ReadParms parms{lid, size, ioTimeout, 0, 0, 0};
  Device_ReadResp resp{};
  const clnt_stat stat = device_read_1(&parms, &resp, client_);
  Read out{stat, resp.error, resp.reason, std::string(resp.data.data_val ? resp.data.data_val : "", resp.data.data_len)};
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reinterpret_cast<char*>(&resp));
  return out;
}

Device_ReadStbResp Vxi11Client::readStb(Device_Link lid) {
  Device_GenericParms parms{lid, 0, 0, 2000};
  Device_ReadStbResp resp{};
  if (device_readstb_1(&parms, &resp, client_) != RPC_SUCCESS) resp.error = -1;
  return resp;
}

int Vxi11Client::clear(Device_Link lid) {
  Device_GenericParms parms{lid, 0, 0, 2000};
  Device_Error resp{};
  return device_clear_1(&parms, &resp, client_) == RPC_SUCCESS ? resp.error : -1;
}

int Vxi11Client::lock(Device_Link lid, int flags, unsigned lockTimeout) {
  Device_LockParms parms{lid, flags, lockTimeout};
  Device_Error resp{};
  return device_lock_1(&parms, &resp, client_) == RPC_SUCCESS ? resp.error : -1;
}

int Vxi11Client::destroyLink(Device_Link lid) {
  Device_Error resp{};
  return destroy_link_1(&lid, &resp, client_) == RPC_SUCCESS ? resp.error : -1;
}

int Vxi11Client::abort(Device_Link lid) {
  Device_Error resp{};
  return device_abort_1(&lid, &resp, client_) == RPC_SUCCESS ? resp.error : -1;
}

int Vxi11Client::createIntrChan(std::uint32_t hostAddr, std::uint16_t port) {
  Device_RemoteFunc parms{hostAddr, port, DEVICE_INTR, DEVICE_INTR_VERSION, DEVICE_TCP};
  Device_Error resp{};
  return create_intr_chan_1(&parms, &resp, client_) == RPC_SUCCESS ? resp.error : -1;
}

int Vxi11Client::destroyIntrChan() {
  Device_Error resp{};
  return destroy_intr_chan_1(nullptr, &resp, client_) == RPC_SUCCESS ? resp.error : -1;
}

int Vxi11Client::enableSrq(Device_Link lid, bool enable, const std::string& handle) {
  std::string copy = handle;
  Device_EnableSrqParms parms{};
  parms.lid = lid;
  parms.enable = enable;
  parms.handle.handle_val = copy.data();
  parms.handle.handle_len = static_cast<u_int>(copy.size());
  Device_Error resp{};
  return device_enable_srq_1(&parms, &resp, client_) == RPC_SUCCESS ? resp.error : -1;
}

Vxi11Client::Docmd Vxi11Client::docmd(Device_Link lid, int cmd, const std::string& dataIn, int datasize) {
  std::string copy = dataIn;
  Device_DocmdParms parms{};
  parms.lid = lid;
  parms.io_timeout = 2000;
  parms.cmd = cmd;
  parms.network_order = 1;
  parms.datasize = datasize;
  parms.data_in.data_in_val = copy.data();
  parms.data_in.data_in_len = static_cast<u_int>(copy.size());
  Device_DocmdResp resp{};
  if (device_docmd_1(&parms, &resp, client_) != RPC_SUCCESS) return {-1, {}};
  Docmd out{resp.error, std::string(resp.data_out.data_out_val ? resp.data_out.data_out_val : "",
                                    resp.data_out.data_out_len)};
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_Device_DocmdResp), reinterpret_cast<char*>(&resp));
  return out;
}

int Vxi11Client::busStatus(Device_Link lid, int which) {
  const std::string arg{static_cast<char>(which >> 8), static_cast<char>(which & 0xFF)};
  const Docmd reply = docmd(lid, VXI11_DOCMD_BUS_STATUS, arg, 2);
  if (reply.error != VXI11_OK) return -reply.error;
  if (reply.data.size() != 2) return -1000;
  return (static_cast<std::uint8_t>(reply.data[0]) << 8) | static_cast<std::uint8_t>(reply.data[1]);
}

}  // namespace gwtest
