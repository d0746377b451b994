// Registration of the core channel with the portmapper (rpcbind), where clients look it up.
#pragma once

#include <cstdint>
#include <string>

namespace gateway {

/// Registers the core channel's TCP port. A registration left by a gateway that is gone is
/// replaced; one whose port still accepts connections is another gateway's, and is kept.
/// False with a message when the portmapper is not running or refuses.
bool RegisterCore(std::uint16_t port, std::string& error);
/// Removes the registration (only if it still names port).
void UnregisterCore(std::uint16_t port);

/// Whether a portmapper answers on this machine (TCP port 111 of the loopback address).
bool PortmapperRunning();

}  // namespace gateway
