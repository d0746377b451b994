#include "portmap.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <sys/socket.h>
#include <unistd.h>

#include "vxi11.h"

namespace gateway {
namespace {

constexpr std::uint16_t kPortmapperPort = 111;

bool Accepts(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

std::uint16_t RegisteredPort() {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return pmap_getport(&addr, DEVICE_CORE, DEVICE_CORE_VERSION, IPPROTO_TCP);
}

}  // namespace

bool PortmapperRunning() { return Accepts(kPortmapperPort); }

bool RegisterCore(std::uint16_t port, std::string& error) {
  if (!PortmapperRunning()) {
    error = "no portmapper (rpcbind) is running on this machine; start it, or use --no-register";
    return false;
  }
  const std::uint16_t existing = RegisteredPort();
  if (existing != 0 && existing != port) {
    if (Accepts(existing)) {
      error = "another gateway is registered with the portmapper (port " + std::to_string(existing) +
              "); stop it, or use --no-register";
      return false;
    }
    pmap_unset(DEVICE_CORE, DEVICE_CORE_VERSION);
  }
  if (!pmap_set(DEVICE_CORE, DEVICE_CORE_VERSION, IPPROTO_TCP, port)) {
    error = "the portmapper refused the registration of port " + std::to_string(port);
    return false;
  }
  return true;
}

void UnregisterCore(std::uint16_t port) {
  if (RegisteredPort() == port) pmap_unset(DEVICE_CORE, DEVICE_CORE_VERSION);
}

}  // namespace gateway
