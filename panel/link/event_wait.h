// The panel's wait: the windows stay alive while a procedure waits for the instrument (the
// Read Data window's pause between blocks, the DACs dialog's settling time).
#pragma once

#include <cstdint>

namespace panel {

/// Processes pending window events at least once and until lMs milliseconds have passed.
void WaitWithEvents(std::int32_t lMs);

}  // namespace panel
