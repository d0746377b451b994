// The --allow list: IPv4 networks in CIDR form ("192.168.1.0/24", "10.0.0.7"), checked on
// every new connection. An empty list allows every address that reaches the listening socket.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gateway {

struct Network {
  std::uint32_t address = 0;  // host order
  std::uint32_t mask = 0;
};

/// Parses "a.b.c.d" or "a.b.c.d/n" (n 0..32); nullopt when malformed.
std::optional<Network> ParseNetwork(std::string_view text);

class AddressFilter {
 public:
  void add(const Network& network) { networks_.push_back(network); }
  bool allows(std::uint32_t address) const;
  bool empty() const { return networks_.empty(); }

 private:
  std::vector<Network> networks_;
};

/// Dotted text of a host-order IPv4 address.
std::string AddressText(std::uint32_t address);

}  // namespace gateway
