// The library's packed return codes in words, and the failure that carries one to the user.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "kx81cal.h"

namespace kx81tool {

/// Packs a result, status byte and GPIB error the way the library does (bits 0-15, 16-23, 24-31).
constexpr std::int32_t PackReturnCode(std::uint16_t result, std::uint8_t status, std::uint8_t gpibError) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(gpibError) << 24) |
                                   (static_cast<std::uint32_t>(status) << 16) | result);
}

/// One line that decodes a return code: "return code 0x00040040: result 64 instrument error,
/// status 0x04 invalid parameter, GPIB error 0". Results, bits and errors without a name are
/// given by number, so codes added later read correctly too.
std::string DescribeReturnCode(std::int32_t code);

/// The name of a GPIB driver error (iberr), "EDVR" .. "ETAB"; empty when it has none.
std::string GpibErrorName(int iberr);

/// The instrument or the bus failed: exit code 1. The message says what was being done; the
/// code, when not 0, is decoded after it.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& what, std::int32_t code = 0)
      : std::runtime_error(what), code_(code) {}
  std::int32_t code() const { return code_; }

 private:
  std::int32_t code_;
};

/// The command line or an input file cannot be used: exit code 2, nothing was sent.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws a Failure naming the call when a library or bus call returned a non-zero code.
void Check(std::int32_t code, const std::string& what);

}  // namespace kx81tool
