// The converter reading as the DACs dialog shows it while it polls.
#pragma once

#include <cstdint>
#include <string>

namespace panel::dialogs {

/// "9.9951 V  ( 2047)": volts to four decimals, then the count in parentheses. The 12-bit
/// digitizers (types 0 and 1) have a full scale of 2048 counts; the 16-bit ones (2 and 4)
/// are scaled by 32767 here, so -32768 shows a little beyond -10 V. Any other type gives
/// "unknown DigType".
std::string AdcReadingText(std::int16_t digType, std::int16_t count);

}  // namespace panel::dialogs
