// The packed return code of every export: the library's result in bits 0-15, the instrument's
// status byte less its service-request bit in bits 16-23, the driver's iberr in bits 24-31.
#pragma once

#include <cstdint>

#include "kx81cal.h"

namespace kx81 {

/// Packs the library's result, the instrument status byte and the driver's iberr.
std::int32_t FormatReturnCode(std::int16_t nReturnCode, std::int16_t i8100Err, std::int16_t iGPIBErr);

/// The code of an export that rejected its arguments before touching the bus.
inline std::int32_t BadArgument() { return KX81_BAD_ARGUMENT; }

}  // namespace kx81
