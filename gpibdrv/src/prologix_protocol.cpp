#include "prologix_protocol.h"

#include <algorithm>
#include <charconv>

namespace gpibdrv::prologix {
namespace {

constexpr char kEsc = 0x1B;
constexpr int kFirstSecondary = 0x60;
constexpr int kLastSecondary = 0x7E;

bool ParseNumber(std::string_view text, int low, int high, int& value) {
  int parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

bool NeedsEscape(std::uint8_t byte) { return byte == '\r' || byte == '\n' || byte == kEsc || byte == '+'; }

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

/// "host" or "host:port" after "tcp:"; an IPv6 host stands in brackets.
bool SplitHostPort(std::string_view text, Target& target) {
  std::string_view host = text;
  std::string_view port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return false;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return false;
    if (!rest.empty()) port = rest.substr(1);
    if (rest == ":") return false;
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (port.empty()) return false;
  }
  int number = kDefaultPort;
  if (host.empty() || host.find_first_of(" \t/") != std::string_view::npos) return false;
  if (!port.empty() && !ParseNumber(port, 1, 65535, number)) return false;
  target.host = std::string(host);
  target.port = static_cast<std::uint16_t>(number);
  return true;
}

}  // namespace

bool ParseTarget(std::string_view text, Target& target, std::string& problem) {
  target = Target{};
  if (text.starts_with("tcp:")) {
    target.tcp = true;
    if (SplitHostPort(text.substr(4), target)) return true;
    problem = "gpibdrv: GPIBDRV_PROLOGIX=" + std::string(text) + " is not tcp:host or tcp:host:port (port 1 to 65535)";
    return false;
  }
  if (text.empty()) {
    problem = "gpibdrv: the prologix backend needs GPIBDRV_PROLOGIX "
              "(a serial device such as /dev/ttyUSB0, or tcp:host[:port])";
    return false;
  }
  target.path = std::string(text);
  return true;
}

std::string DescribeTarget(const Target& target) {
  if (!target.tcp) return target.path;
  const bool v6 = target.host.find(':') != std::string::npos;
  return "tcp:" + (v6 ? "[" + target.host + "]" : target.host) + ":" + std::to_string(target.port);
}

Capabilities CapabilitiesOf(std::string_view version) { return Capabilities{version.starts_with("Prologix")}; }

std::optional<AdapterAddress> ToAdapter(Addr4882_t address, const Capabilities& caps) {
  const AdapterAddress adapter{static_cast<int>(address & 0xFFu), static_cast<int>(address >> 8)};
  if (adapter.secondary != 0 && (adapter.secondary < kFirstSecondary || adapter.secondary > kLastSecondary)) {
    return std::nullopt;
  }
  if (!caps.genuine && (adapter.primary < 1 || adapter.primary > 29 || adapter.secondary != 0)) return std::nullopt;
  return adapter;
}

void AppendReadTimeout(std::string& out, std::chrono::milliseconds readTimeout) {
  out += "++read_tmo_ms ";
  AppendNumber(out, static_cast<int>(std::clamp<long long>(readTimeout.count(), 1, kMaxReadTimeoutMs)));
  out += '\n';
}

void AppendSetup(std::string& out, const Capabilities& caps, std::chrono::milliseconds readTimeout) {
  // The compatibles' savecfg writes the EEPROM at once, so only the genuine adapter is told.
  if (caps.genuine) out += "++savecfg 0\n";
  out += "++mode 1\n++auto 0\n++eoi 1\n++eos 3\n++eot_enable 1\n++eot_char ";
  AppendNumber(out, kEndMarker);
  out += '\n';
  AppendReadTimeout(out, readTimeout);
}

namespace {

void AppendAddressArguments(std::string& out, const AdapterAddress& address) {
  AppendNumber(out, address.primary);
  if (address.secondary != 0) {
    out += ' ';
    AppendNumber(out, address.secondary);
  }
  out += '\n';
}

}  // namespace

void AppendAddress(std::string& out, const AdapterAddress& address) {
  out += "++addr ";
  AppendAddressArguments(out, address);
}

void AppendPoll(std::string& out, const AdapterAddress& address) {
  out += "++spoll ";
  AppendAddressArguments(out, address);
}

void AppendRead(std::string& out, std::optional<std::uint8_t> stopByte) {
  if (!stopByte) {
    out += "++read eoi\n";
    return;
  }
  out += "++read ";
  AppendNumber(out, *stopByte);
  out += '\n';
}

void AppendData(std::string& out, std::span<const std::uint8_t> bytes, bool withLinefeed) {
  out.reserve(out.size() + 2 * bytes.size() + 3);
  for (const std::uint8_t byte : bytes) {
    if (NeedsEscape(byte)) out += kEsc;
    out += static_cast<char>(byte);
  }
  if (withLinefeed) {
    out += kEsc;
    out += '\n';
  }
  out += '\n';
}

std::optional<std::string_view> FirstLine(std::string_view bytes, std::size_t& used) {
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  used = end + 1;
  std::string_view line = bytes.substr(0, end);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::optional<std::uint8_t> ParseStatusByte(std::string_view line) {
  int value = 0;
  if (!ParseNumber(line, 0, 255, value)) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::optional<bool> ParseSrq(std::string_view line) {
  if (line == "1") return true;
  if (line == "0") return false;
  return std::nullopt;
}

ReadEnd ScanRead(std::string_view received, std::optional<std::uint8_t> stopByte) {
  if (received.empty()) return {};
  const auto last = static_cast<std::uint8_t>(received.back());
  if (last == kEndMarker) return {true, received.size() - 1, true};
  if (stopByte && last == *stopByte) return {true, received.size(), false};
  return {};
}

LinkTiming TimingFor(LinkKind kind, std::optional<std::chrono::milliseconds> latencyTimer) {
  using std::chrono::milliseconds;
  switch (kind) {
    case LinkKind::Local:
      return {milliseconds(1), milliseconds(10)};
    case LinkKind::Serial:
      // Without the converter's word, its usual timer of 16 ms.
      if (latencyTimer) {
        const milliseconds timer = std::clamp(*latencyTimer, milliseconds(1), milliseconds(255));
        return {timer + milliseconds(4), std::max(milliseconds(50), 3 * timer)};
      }
      return {milliseconds(20), milliseconds(50)};
    case LinkKind::Network:
      break;
  }
  return {milliseconds(30), milliseconds(100)};
}

}  // namespace gpibdrv::prologix
