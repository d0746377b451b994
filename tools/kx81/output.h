// Small text helpers shared by the commands' printed output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "context.h"

namespace kx81tool {

/// The text without leading and trailing blanks, zero bytes and line ends.
std::string Trim(std::string_view text);
/// "0x0012" (four digits) for an EEPROM address, "0x5a" for a byte.
std::string HexAddress(int address);
std::string HexByte(unsigned value);
/// The shortest decimal text of a table value or reading (up to seven significant digits).
std::string NumberText(double value);
/// A JSON document on standard output, indented for reading.
void PrintJson(Context& ctx, const nlohmann::json& doc);
/// The time now as an ISO 8601 UTC text with microseconds ("2026-12-31T08:16:00.123456Z").
std::string UtcNow();

}  // namespace kx81tool
