// The panel's busy flag (gSys.bBusy) while the panel itself sets control values: the
// controls' handlers see it and send nothing, so a display never echoes back to the
// instrument. The scope restores the value it found, so scopes nest and every way out of
// a function, an early return or an error, puts the flag back.
#pragma once

namespace panel {

/// Sets flag (gSys.bBusy, or another mark such as the DACs dialog's call in progress) for its
/// lifetime, then restores it.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = previous_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace panel
