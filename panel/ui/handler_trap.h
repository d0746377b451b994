// What an event handler of any window does with an error it traps.
#pragma once

#include <string_view>

namespace panel::ui {

/// Inside a catch block: reports the error under title with an empty detail, unless it is
/// error 28000, whose message the operator has already seen.
void ReportUnlessShown(std::string_view title);

}  // namespace panel::ui
