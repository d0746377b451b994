#include "address_filter.h"

#include <arpa/inet.h>

#include <charconv>

namespace gateway {

std::optional<Network> ParseNetwork(std::string_view text) {
  int bits = 32;
  const std::size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view suffix = text.substr(slash + 1);
    const auto [ptr, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), bits);
    if (ec != std::errc() || ptr != suffix.data() + suffix.size() || suffix.empty() || bits < 0 || bits > 32) {
      return std::nullopt;
    }
    text = text.substr(0, slash);
  }
  in_addr parsed{};
  if (inet_pton(AF_INET, std::string(text).c_str(), &parsed) != 1) return std::nullopt;
  const std::uint32_t mask = bits == 0 ? 0u : ~std::uint32_t{0} << (32 - bits);
  return Network{ntohl(parsed.s_addr) & mask, mask};
}

bool AddressFilter::allows(std::uint32_t address) const {
  if (networks_.empty()) return true;
  for (const Network& network : networks_) {
    if ((address & network.mask) == network.address) return true;
  }
  return false;
}

std::string AddressText(std::uint32_t address) {
  in_addr raw{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &raw, text, sizeof text);
  return text;
}

}  // namespace gateway
