#include "vxi11_errors.h"

#include <array>

#include "vxi11.h"

namespace gpibdrv {
namespace {

constexpr auto kRows = std::to_array<Vxi11ErrorRow>({
    {VXI11_ERR_SYNTAX, "syntax error", GPIB_ECAP},
    // A gateway refuses a link to an address where nothing listens, as a local board's send
    // finds no listener there.
    {VXI11_ERR_NOT_ACCESSIBLE, "device not accessible", GPIB_ENOL},
    {VXI11_ERR_INVALID_LINK, "invalid link identifier", GPIB_EDVR},  // the link is made anew
    {VXI11_ERR_PARAMETER, "parameter error", GPIB_EARG},
    {VXI11_ERR_NO_CHANNEL, "channel not established", GPIB_ECAP},
    {VXI11_ERR_NOT_SUPPORTED, "operation not supported", GPIB_ECAP},
    {VXI11_ERR_RESOURCES, "out of resources", GPIB_EDVR},
    {VXI11_ERR_LOCKED, "device locked by another link", GPIB_EOIP},
    {VXI11_ERR_NO_LOCK, "no lock held by this link", GPIB_EARG},
    {VXI11_ERR_IO_TIMEOUT, "I/O timeout", GPIB_EABO},
    // A gateway folds every bus fault but a time-out into this one; on a write the cause is
    // nearly always that nothing listens at the address, as ENOL says on a local board.
    {VXI11_ERR_IO, "I/O error", GPIB_ENOL},
    {VXI11_ERR_INVALID_ADDRESS, "invalid address", GPIB_EARG},
    {VXI11_ERR_ABORT, "abort", GPIB_EABO},
    {VXI11_ERR_CHANNEL_EXISTS, "channel already established", GPIB_EDVR},
});

const Vxi11ErrorRow* Find(int code) {
  for (const Vxi11ErrorRow& row : kRows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

std::span<const Vxi11ErrorRow> Vxi11ErrorTable() { return kRows; }

Outcome Vxi11Failure(int code, long count) {
  const Vxi11ErrorRow* row = Find(code);
  return Failed(row ? row->iberr : GPIB_EDVR, count);
}

const char* Vxi11ErrorText(int code) {
  const Vxi11ErrorRow* row = Find(code);
  return row ? row->text : "unknown error";
}

}  // namespace gpibdrv
