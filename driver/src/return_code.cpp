#include "return_code.h"

namespace kx81 {

std::int32_t FormatReturnCode(std::int16_t nReturnCode, std::int16_t i8100Err, std::int16_t iGPIBErr) {
  // Each field widened with its sign, as the 32-bit packing has always done it.
  auto wide = [](std::int16_t v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)); };
  std::uint32_t result = wide(iGPIBErr);
  result = (result << 8) | wide(i8100Err);
  result = (result << 16) | wide(nReturnCode);
  return static_cast<std::int32_t>(result);
}

}  // namespace kx81
