// WaitSRQ made of TestSRQ, for the backends whose own wait would hold the driver's lock (or
// that have no wait at all): ask, and ask again after a pause, with the lock released between.
#pragma once

#include <algorithm>
#include <chrono>

#include "backend.h"

namespace gpibdrv {

/// Asks test (a TestSRQ: its outcome, with result set) at once and again after pauses of 1, 2,
/// 4, 8 and then 16 ms, until SRQ is asserted (SRQI added) or timeout has passed (TIMO added;
/// result 0 then says no request came in time, which is no failure). A failed ask ends it.
template <class Test>
Outcome WaitByTesting(Waiter& waiter, std::chrono::milliseconds timeout, const short& result, Test test) {
  using Clock = std::chrono::steady_clock;
  constexpr Clock::duration kLongestPause = std::chrono::milliseconds(16);
  const auto giveUp = Clock::now() + timeout;
  Clock::duration pause = std::chrono::milliseconds(1);
  for (;;) {
    Outcome outcome = test();
    if ((outcome.sta & GPIB_ERR) != 0) return outcome;
    if (result != 0) {
      outcome.sta |= GPIB_SRQI;
      return outcome;
    }
    const auto now = Clock::now();
    if (now >= giveUp) {
      outcome.sta |= GPIB_TIMO;
      return outcome;
    }
    waiter.until(std::min(giveUp, now + pause));
    pause = std::min(2 * pause, kLongestPause);
  }
}

}  // namespace gpibdrv
