// The panel's bindings of the KX81CAL functions it uses. Each calls the library function of
// the same name with the same arguments (int = 16 bits) and hands the return code to
// ReportLibraryError, so a code carrying an instrument status or a driver error is shown and
// raises error 28000. The library is loaded by name (kKx81CalFileName) at the first call of
// any binding and each function bound by name at its first call: a library that cannot be
// loaded raises error 48, a missing function error 453.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace panel::lib {

/// File name of the KX81CAL library as the panel loads it.
inline constexpr std::string_view kKx81CalFileName = "libkx81cal.so.1";

/// Board index and instrument address for all later library calls.
void kx81SetAddress(std::int16_t iBoard, std::int16_t iAddress);
void kx81RdCommandSet(std::int16_t iChannel, std::int16_t& iCommandSet);
void kx81RdDigType(std::int16_t iChannel, std::int16_t& iDigType);
/// One byte of the channel's calibration EEPROM. The library widens the byte with its sign,
/// so bytes 0x80..0xFF arrive as -128..-1; the option bits are the low eight bits either way.
void kx81RdEeByte(std::int16_t iChannel, std::int16_t iAddress, std::int16_t& iByte);
/// Returns the library's return code once ReportLibraryError has let it pass: a card that
/// refuses the read (a DAC it lacks) leaves only a non-zero result in the low word, which
/// the caller reports with ReportRefusedRead when the DAC should be there.
[[nodiscard]] std::int32_t kx81RdDac(std::int16_t iChannel, std::int16_t iSelector, std::int16_t& iValue);
/// The writes return the library's return code once ReportLibraryError has let it pass: a
/// card that refuses the write leaves only a non-zero result in the low word, which the
/// caller reports with ReportRefusedWrite.
[[nodiscard]] std::int32_t kx81WrDac(std::int16_t iChannel, std::int16_t iSelector, std::int16_t iValue);
/// Firmware revision: sRev becomes 8 characters, the library's text padded with blanks.
void kx81RdFwRev(std::int16_t iChannel, std::string& sRev);
void kx81RdSysMode(std::int16_t iChannel, std::int16_t& iMode);
void kx81RdSysMode2(std::int16_t iChannel, std::int16_t& iMode);
void kx81RdDebugMode(std::int16_t iChannel, std::int16_t& iMode);
[[nodiscard]] std::int32_t kx81SelSysMode(std::int16_t iChannel, std::int16_t iMode);
[[nodiscard]] std::int32_t kx81SelSysMode2(std::int16_t iChannel, std::int16_t iMode);
[[nodiscard]] std::int32_t kx81SelDebugMode(std::int16_t iChannel, std::int16_t iMode);

/// Makes the next binding call load fileName instead, with every function bound afresh
/// (tests use it for a missing library or a library without the function).
void UseLibraryFile(std::string_view fileName);

}  // namespace panel::lib
