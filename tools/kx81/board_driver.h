// The ASCII queries the library does not offer ("Q56", "G?", "C1D?", the tables), sent through
// the board driver the library itself uses: the same file, loaded from beside the library, so
// both share one bus and one instrument in this process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx81tool {

/// The instrument on the bus: board index and primary address, as the library is told them.
struct BusAddress {
  std::int16_t board = 0;
  std::int16_t address = 29;
};

/// Loads the board driver from where the library finds it, before the library's first bus call:
/// the library's own load by name then finds this one (its soname), even where its run path is
/// lost on the way (a sanitizer's dlopen calls from its own runtime). False when it is missing.
bool LoadBoardDriver();

/// Sends command and reads its reply of exactly count bytes (at most 256), then waits for the
/// instrument's service request and serial-polls it, as the library's own transactions do.
/// Returns the packed return code; a reply shorter than count is a failure. reply holds the
/// bytes that arrived.
std::int32_t Query(const BusAddress& bus, std::string_view command, std::size_t count, std::string& reply);

/// The reply of Query, or a Failure naming the command.
std::string QueryOrThrow(const BusAddress& bus, std::string_view command, std::size_t count);

}  // namespace kx81tool
