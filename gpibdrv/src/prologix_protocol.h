// The text protocol of Prologix-style GPIB adapters, as plain functions: where the adapter
// is, the command lines the backend sends (appended to a caller's buffer), the escaping of
// data lines and the decoding of the adapter's replies. No I/O in here.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gpibdrv/gpib_user.h"

namespace gpibdrv::prologix {

inline constexpr std::uint16_t kDefaultPort = 1234;  // the Ethernet adapter's port
inline constexpr int kMaxReadTimeoutMs = 3000;       // the longest "++read_tmo_ms" allows
/// Appended by the adapter ("++eot_char") after the byte that came with EOI.
inline constexpr std::uint8_t kEndMarker = 0x04;

/// Where the adapter is: a serial device (the USB adapter) or a TCP host and port.
struct Target {
  bool tcp = false;
  std::string path;  // serial device
  std::string host;
  std::uint16_t port = kDefaultPort;
};

/// GPIBDRV_PROLOGIX: "/dev/ttyUSB0" or "tcp:host[:port]" ("tcp:[::1]:1234" for IPv6).
/// False, with a one-line message in problem, on anything else.
bool ParseTarget(std::string_view text, Target& target, std::string& problem);
/// The target as the trace names it.
std::string DescribeTarget(const Target& target);

/// A device address in the adapter's terms: primary 0..30, secondary as 96..126.
struct AdapterAddress {
  int primary = 0;
  int secondary = 0;  // 0: none
  bool operator==(const AdapterAddress&) const = default;
};

/// What the adapter in front of the bus can do, from its "++ver" text.
struct Capabilities {
  bool genuine = true;  // the compatibles take addresses 1..29 only, no secondary addresses
};
Capabilities CapabilitiesOf(std::string_view version);

/// The adapter's form of a driver address; nullopt when the adapter cannot reach it (a
/// secondary address outside 96..126, or one the adapter does not take).
std::optional<AdapterAddress> ToAdapter(Addr4882_t address, const Capabilities& caps);

/// The settings made once after opening: controller mode, no read-after-write, EOI with
/// the last byte, no end-of-string characters added, the end marker after EOI on reads and
/// the read time-out (clamped to 1..3000 ms). A genuine adapter also stops saving every
/// change in its EEPROM.
void AppendSetup(std::string& out, const Capabilities& caps, std::chrono::milliseconds readTimeout);
void AppendAddress(std::string& out, const AdapterAddress& address);
void AppendReadTimeout(std::string& out, std::chrono::milliseconds readTimeout);
/// "++read eoi", or "++read <byte>" to stop after that byte as well.
void AppendRead(std::string& out, std::optional<std::uint8_t> stopByte);
void AppendPoll(std::string& out, const AdapterAddress& address);
/// One data line: CR, LF, ESC and '+' each behind an ESC, a linefeed of our own (escaped)
/// when withLinefeed, then the unescaped LF that ends the line.
void AppendData(std::string& out, std::span<const std::uint8_t> bytes, bool withLinefeed);

inline constexpr std::string_view kVersionCommand = "++ver\n";
inline constexpr std::string_view kSrqCommand = "++srq\n";
inline constexpr std::string_view kClearCommand = "++clr\n";
inline constexpr std::string_view kIfcCommand = "++ifc\n";
inline constexpr std::string_view kEoiOnCommand = "++eoi 1\n";
inline constexpr std::string_view kEoiOffCommand = "++eoi 0\n";

/// The first reply line in bytes, without its CR LF; nullopt until one is complete. used
/// gets the number of bytes the line took.
std::optional<std::string_view> FirstLine(std::string_view bytes, std::size_t& used);
/// A serial-poll reply: the status byte in decimal.
std::optional<std::uint8_t> ParseStatusByte(std::string_view line);
/// A "++srq" reply: "1" while SRQ is asserted, "0" otherwise.
std::optional<bool> ParseSrq(std::string_view line);

/// How the bytes of a "++read" end so far. A last byte equal to the end marker (or to the
/// stop byte) may be the end: it is, if nothing follows it within the settling time.
struct ReadEnd {
  bool possible = false;
  std::size_t dataLength = 0;  // the reply without the marker
  bool eoi = false;
};
ReadEnd ScanRead(std::string_view received, std::optional<std::uint8_t> stopByte);

/// What carries the bytes, as far as its timing goes.
enum class LinkKind {
  Local,    // a pseudo-terminal or the loopback interface: a reply arrives in one piece
  Serial,   // a serial device (USB): bytes come in packets, at the latest at a latency timer
  Network,  // a TCP connection to another host: bytes come in segments
};

/// Waits that follow from the link: how long to wait after a possible end for more bytes
/// of the same reply, and how much longer than the adapter's own time-out to wait for it to
/// give up.
struct LinkTiming {
  std::chrono::milliseconds settle{20};
  std::chrono::milliseconds margin{50};
  bool operator==(const LinkTiming&) const = default;
};
/// latencyTimer: a USB serial converter's, when its driver tells it (the rest of a reply
/// comes at the latest one timer later).
LinkTiming TimingFor(LinkKind kind, std::optional<std::chrono::milliseconds> latencyTimer);

}  // namespace gpibdrv::prologix
