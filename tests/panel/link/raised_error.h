// The panel's run-time errors as the tests see them.
#pragma once

#include <functional>

#include "link/errors.h"

namespace panel {

/// Runs call and returns the number of the run-time error it raised, 0 when none.
inline int Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace panel
