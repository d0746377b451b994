// Texts that name a failed transaction step, the error bits of the status byte and the
// driver's error codes, as the panel's reports show them.
#pragma once

#include <cstdint>
#include <string>

namespace panel {

/// "GPIB error during Send", ... for iErrStep; "unknown iErrStep" for any other value.
std::string ErrStepText(std::int16_t iErrStep);
/// Names of the set error bits in table order ("Bus-InvalidCommand-Inprogress" for 0x83),
/// the last "-" dropped; bit 0x40 is never named; "" when no error bit is set.
std::string StatusBitNames(std::int16_t iStb);
/// "ECIC", "ENOL", ... for a driver error code; "" for codes without a name.
std::string GpibErrText(std::int16_t iberr);

}  // namespace panel
