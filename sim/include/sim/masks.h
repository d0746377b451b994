// Bits and codes of the simulated 8100: the serial-poll status byte, a channel's operating-mode
// byte, the card's command-status word and the option flags its calibration EEPROM describes.
#pragma once

#include <cstdint>

namespace sim {

// Serial-poll status byte of the mainframe.
inline constexpr std::uint8_t kStatusBusError = 0x01;
inline constexpr std::uint8_t kStatusInvalidCommand = 0x02;
inline constexpr std::uint8_t kStatusInvalidParameter = 0x04;
inline constexpr std::uint8_t kStatusConverter = 0x08;
inline constexpr std::uint8_t kStatusAutoZero = 0x10;
inline constexpr std::uint8_t kStatusExcitation = 0x20;
inline constexpr std::uint8_t kStatusRqs = 0x40;
inline constexpr std::uint8_t kStatusInProgress = 0x80;

// Operating-mode byte of an amplifier channel ("C1D?").
inline constexpr std::uint8_t kOpAutoZero = 0x01;
inline constexpr std::uint8_t kOpBalance = 0x02;
inline constexpr std::uint8_t kOpZcal = 0x04;
inline constexpr std::uint8_t kOpExcitation = 0x08;
inline constexpr std::uint8_t kOpExternalAutoZero = 0x10;
inline constexpr std::uint8_t kOpCurrentExcitation = 0x20;
inline constexpr std::uint8_t kOpRemoteSense = 0x40;

// Command-status word of a card: the outcome of its last binary primitive.
inline constexpr std::uint16_t kCmdOk = 0x0000;
inline constexpr std::uint16_t kCmdUnknownOpcode = 0x0001;
inline constexpr std::uint16_t kCmdNotOnThisCard = 0x0002;
inline constexpr std::uint16_t kCmdBadArgument = 0x0004;
inline constexpr std::uint16_t kCmdBadSelector = 0x0008;
inline constexpr std::uint16_t kCmdEepromAddress = 0x0010;
inline constexpr std::uint16_t kCmdTestFailed = 0x0020;   // a zeroing could not null
inline constexpr std::uint16_t kCmdExcitationFault = 0x0040;

// Option flags of an amplifier (index k of the flag list the EEPROM describes).
enum Option : int {
  kOptBalance = 0,
  kOptInternalAutoZero = 1,
  kOptExternalAutoZero = 2,
  kOptZcal = 3,
  kOptRemoteSense = 4,
  kOptVcal = 5,
  kOptRcal1 = 8,
  kOptRcal2 = 9,
  kOptShunt1 = 10,
  kOptShunt2 = 11,
  kOptXmonV = 16,
  kOptXmonExternal = 17,
  kOptXmonI = 18,
  kOptionCount = 19
};

// EEPROM addresses whose bytes describe the installed options.
inline constexpr int kEeGainInstalled = 0x0C4;
inline constexpr int kEeFilterInstalled = 0x114;
inline constexpr int kEeVoltageInstalled = 0x18C;
inline constexpr int kEeCurrentInstalled = 0x1D8;
inline constexpr int kEeOptions8to15 = 0x139;
inline constexpr int kEeOptions0to7 = 0x13A;
inline constexpr int kEeOptionsXmon = 0x1E5;  // bit 0: Xmon V, bit 1: Xmon external V
inline constexpr int kEeOptionsXmonI = 0x1F1; // bit 0: Xmon I
// Trim calibration records that "load hardware calibration" copies into the trim DACs:
// record n (0..3) holds four 16-bit values, most significant byte first, in DAC row order.
inline constexpr int kEeTrimRecords = 0x600;
inline constexpr int kEeTrimRecordSize = 8;
inline constexpr int kEeTrimRecordCount = 4;
inline constexpr int kEepromSize = 2048;

}  // namespace sim
