#include "device_name.h"

#include <cctype>
#include <charconv>
#include <string>

namespace gateway {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

/// Reads a decimal number of at most two digits in [0, max] from the front of text.
std::optional<int> TakeNumber(std::string_view& text, int max) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  int value = 0;
  const char* end = text.data() + std::min<std::size_t>(text.size(), 2);
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr == text.data() || value > max) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
  return value;
}

bool TakeComma(std::string_view& text) {
  if (text.empty() || text.front() != ',') return false;
  text.remove_prefix(1);
  return true;
}

std::optional<DeviceAddress> ParseGpib(std::string_view rest) {
  DeviceAddress address;
  const std::optional<int> board = TakeNumber(rest, kMaxBoard);
  if (!board) return std::nullopt;
  address.board = *board;
  if (rest.empty()) {
    address.interface = true;
    return address;
  }
  if (!TakeComma(rest)) return std::nullopt;
  const std::optional<int> primary = TakeNumber(rest, kMaxAddress);
  if (!primary) return std::nullopt;
  address.primary = *primary;
  if (!rest.empty()) {
    if (!TakeComma(rest)) return std::nullopt;
    const std::optional<int> secondary = TakeNumber(rest, kMaxAddress);
    if (!secondary) return std::nullopt;
    address.secondary = *secondary;
  }
  if (!rest.empty()) return std::nullopt;
  return address;
}

}  // namespace

Addr4882_t DeviceAddress::busAddress() const {
  const unsigned high = secondary == kNoSecondary ? 0u : static_cast<unsigned>(kSecondaryBase + secondary);
  return static_cast<Addr4882_t>((high << 8) | static_cast<unsigned>(primary));
}

ParsedName ParseDeviceName(std::string_view name, const DeviceAddress& defaultDevice) {
  const std::string lower = Lower(name);
  if (lower == "inst0") return {defaultDevice, NameError::Unknown};
  constexpr std::string_view kGpib = "gpib";
  if (lower.size() > kGpib.size() && lower.starts_with(kGpib) &&
      std::isdigit(static_cast<unsigned char>(lower[kGpib.size()]))) {
    std::optional<DeviceAddress> address = ParseGpib(std::string_view(lower).substr(kGpib.size()));
    return {address, NameError::Invalid};
  }
  return {std::nullopt, NameError::Unknown};
}

}  // namespace gateway
