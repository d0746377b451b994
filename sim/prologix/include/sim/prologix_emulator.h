// A Prologix-style GPIB adapter in front of a simulated bus device: the "++" command set, the
// escaping of data lines, EOI and end-of-string handling and the adapter's own read time-out,
// as the manual describes them. It knows bytes and time only: a server (pty or TCP) feeds it
// what the host writes and sends on what it produces.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gpibdrv/bus_device.h"

namespace sim::prologix {

using gpibdrv::Clock;

/// Which adapter to be: the genuine one, or an open-hardware compatible.
enum class Flavour { Genuine, Compatible };

/// What the adapter says to "++ver" in each flavour.
inline constexpr std::string_view kGenuineVersion = "Prologix GPIB-USB Controller version 6.107";
inline constexpr std::string_view kCompatibleVersion = "AR488 GPIB controller, ver. 0.51.29, 18/03/2024";

/// The settings the "++" commands change; the values are the adapter's power-on state.
struct AdapterSettings {
  bool controller = true;     // ++mode 1
  bool autoRead = true;       // ++auto 1: read-after-write
  bool eoi = true;            // ++eoi 1: EOI with the last byte of a data line
  int eos = 0;                // ++eos 0: CR LF appended to a data line
  bool eotEnable = false;     // ++eot_enable
  std::uint8_t eotChar = 0;   // ++eot_char
  int readTimeoutMs = 500;    // ++read_tmo_ms
  bool saveConfig = true;     // ++savecfg
  int primary = 10;           // ++addr
  std::optional<int> secondary;
};

/// How often each kind of host line arrived (the benchmark's and the tests' view).
struct AdapterCounts {
  long commands = 0;         // "++" lines
  long dataLines = 0;        // lines sent on to the bus
  long addressChanges = 0;   // "++addr" with an argument
  std::map<std::string, long> byCommand;
};

class Emulator {
 public:
  Emulator(std::shared_ptr<gpibdrv::BusDevice> device, Flavour flavour);

  /// Bytes from the host. Lines are taken in order; while a read or a poll is running the
  /// rest waits, as in the adapter's own input buffer.
  void input(std::span<const std::uint8_t> bytes, Clock::time_point now);
  /// Lets a running read or poll go on; call when wakeAt() has passed or input arrived.
  void advance(Clock::time_point now);
  /// When advance() has something to do without new input; nullopt when idle.
  std::optional<Clock::time_point> wakeAt() const;
  /// Everything the adapter has produced for the host since the last call.
  std::string takeOutput();

  const AdapterSettings& settings() const { return settings_; }
  const AdapterCounts& counts() const { return counts_; }
  Flavour flavour() const { return flavour_; }

 private:
  /// A running "++read" or "++spoll" that waits for the bus.
  struct Pending {
    enum class Kind { Read, Poll } kind = Kind::Read;
    bool toEoi = false;                    // read: stop at EOI
    std::optional<std::uint8_t> stopByte;  // read: stop after this byte as well
    int primary = 0;                       // poll: the address polled
    Clock::time_point lastByte{};          // the adapter's time-out runs from here
  };

  void runLines(Clock::time_point now);
  void runLine(std::string_view raw, Clock::time_point now);
  void runData(std::string_view bytes, Clock::time_point now);
  void runCommand(std::string_view text, Clock::time_point now);
  void startRead(std::string_view argument, Clock::time_point now);
  void startPoll(std::string_view arguments, Clock::time_point now);
  void stepRead(Clock::time_point now);
  void stepPoll(Clock::time_point now);
  void reply(std::string_view text);
  /// The device at the primary address, when it listens.
  gpibdrv::BusDevice* deviceAt(int primary) const;
  bool validPrimary(int primary) const;
  std::chrono::milliseconds readTimeout() const { return std::chrono::milliseconds(settings_.readTimeoutMs); }

  // One handler per "++" command, in prologix_commands.cpp, found through the table.
  struct CommandRow;
  static const std::array<CommandRow, 20>& commandTable();
  void cmdReadTimeout(std::string_view args);
  void cmdAddr(std::string_view args);
  void cmdFlag(std::string_view args, bool& flag);
  void cmdNumber(std::string_view args, int low, int high, int& value);
  void cmdEotChar(std::string_view args);
  void cmdClr(Clock::time_point now);
  void cmdIfc();
  void cmdSrq(Clock::time_point now);
  void cmdRst();
  void cmdSaveCfg(std::string_view args);
  void cmdVer();
  void cmdUnknown();

  std::shared_ptr<gpibdrv::BusDevice> device_;
  Flavour flavour_;
  AdapterSettings settings_;
  AdapterCounts counts_;
  std::string inbox_;      // host bytes not yet taken as lines
  std::string message_;    // bytes on the bus since the last EOI (data lines without EOI)
  std::string output_;
  std::optional<Pending> pending_;
};

}  // namespace sim::prologix
