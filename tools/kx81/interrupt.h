// Ctrl+C (SIGINT) and SIGTERM during a long operation: noted instead of ending the program, so
// the operation stops at a safe point and reports what it has done (readings kept, bytes
// written and read back). Outside a guard the signals act as usual.
#pragma once

#include <csignal>

namespace kx81tool {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  /// Whether an interrupt came since the guard was made.
  bool requested() const;

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

}  // namespace kx81tool
