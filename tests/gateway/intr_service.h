// A client's interrupt service for tests of the interrupt channel: a listener on 127.0.0.1
// that takes the gateway's one connection and reads its device_intr_srq calls.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "record_io.h"
#include "rpc_message.h"
#include "vxi11.h"

namespace gwtest {

inline constexpr std::uint32_t kLoopback = 0x7F000001;

class IntrService {
 public:
  IntrService() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_, 1);
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
  }
  ~IntrService() {
    if (conn_ >= 0) ::close(conn_);
    ::close(listen_);
  }
  IntrService(const IntrService&) = delete;
  IntrService& operator=(const IntrService&) = delete;

  std::uint16_t port() const { return port_; }

  /// The handle of the next device_intr_srq within the time limit; "" when none came.
  std::string nextSrq(std::chrono::milliseconds within = std::chrono::milliseconds(2000)) {
    if (conn_ < 0) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(within.count())) != 1) return "";
      conn_ = accept(listen_, nullptr, nullptr);
    }
    pollfd p{conn_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(within.count())) != 1) return "";
    std::vector<std::uint8_t> record;
    if (gateway::ReadRecord(conn_, record, 4096) != gateway::RecordRead::Complete) return "";
    gateway::CallHeader header;
    if (gateway::ParseCallHeader(record, header) != gateway::CallParse::Ok || header.program != DEVICE_INTR ||
        header.procedure != 30) {
      return "";
    }
    const std::uint32_t length = gateway::GetWord(record, header.argsOffset);
    return std::string(record.begin() + static_cast<long>(header.argsOffset) + 4,
                       record.begin() + static_cast<long>(header.argsOffset + 4 + length));
  }
  /// The handle of a device_intr_srq already received, without waiting; "" when none is.
  std::string pendingSrq() { return nextSrq(std::chrono::milliseconds(0)); }

 private:
  int listen_ = -1;
  int conn_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace gwtest
