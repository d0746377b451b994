#include "error_map.h"

#include <array>

#include "vxi11.h"

namespace gateway {
namespace {

// A core I/O procedure may answer only with the standard's I/O errors, so every bus fault but
// a time-out and a rejected argument is an I/O error; the log line keeps the iberr.
constexpr std::array<ErrorRow, 16> kRows = {{
    {GPIB_EDVR, "EDVR", VXI11_ERR_IO},     // driver or backend not available
    {GPIB_ECIC, "ECIC", VXI11_ERR_IO},     // board is not controller-in-charge
    {GPIB_ENOL, "ENOL", VXI11_ERR_IO},     // no listener at the address
    {GPIB_EADR, "EADR", VXI11_ERR_IO},     // addressing error
    {GPIB_EARG, "EARG", VXI11_ERR_PARAMETER},
    {GPIB_ESAC, "ESAC", VXI11_ERR_IO},     // board is not system controller
    {GPIB_EABO, "EABO", VXI11_ERR_IO_TIMEOUT},
    {GPIB_ENEB, "ENEB", VXI11_ERR_IO},     // no such board
    {GPIB_EDMA, "EDMA", VXI11_ERR_IO},
    {GPIB_EOIP, "EOIP", VXI11_ERR_IO},
    {GPIB_ECAP, "ECAP", VXI11_ERR_NOT_SUPPORTED},
    {GPIB_EFSO, "EFSO", VXI11_ERR_IO},
    {GPIB_EBUS, "EBUS", VXI11_ERR_IO},
    {GPIB_ESTB, "ESTB", VXI11_ERR_IO},
    {GPIB_ESRQ, "ESRQ", VXI11_ERR_IO},
    {GPIB_ETAB, "ETAB", VXI11_ERR_IO},
}};

}  // namespace

std::span<const ErrorRow> ErrorTable() { return kRows; }

int Vxi11Error(const BusOutcome& outcome) {
  if (!outcome.failed()) return VXI11_OK;
  if (outcome.sta & GPIB_TIMO) return VXI11_ERR_IO_TIMEOUT;
  for (const ErrorRow& row : kRows) {
    if (row.iberr == outcome.err) return row.vxi11;
  }
  return VXI11_ERR_IO;
}

const char* IberrName(int iberr) {
  for (const ErrorRow& row : kRows) {
    if (row.iberr == iberr) return row.name;
  }
  return "?";
}

}  // namespace gateway
