// Puts a ScriptedInstrument on the simulated bus for one test and restores the driver's
// configured state afterwards.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "kxtest/scripted_instrument.h"

namespace kxtest {

/// Short enough that a missing service request or reply fails a test quickly.
inline constexpr std::chrono::milliseconds kTestTimeout{100};

/// Resets the driver, sets a short time-out and installs the instrument on the board; the
/// destructor resets the driver again (the configured rack comes back).
class ScopedInstrument {
 public:
  explicit ScopedInstrument(int board = 0, int address = 29, std::chrono::milliseconds timeout = kTestTimeout);
  ~ScopedInstrument();
  ScopedInstrument(const ScopedInstrument&) = delete;
  ScopedInstrument& operator=(const ScopedInstrument&) = delete;

  ScriptedInstrument& operator*() const { return *instrument_; }
  ScriptedInstrument* operator->() const { return instrument_.get(); }
  const std::shared_ptr<ScriptedInstrument>& shared() const { return instrument_; }

 private:
  std::shared_ptr<ScriptedInstrument> instrument_;
};

/// GoogleTest fixture: `instrument` is on board 0 at address 29 for every test.
class ScriptedBusTest : public ::testing::Test {
 protected:
  ScopedInstrument instrument;
};

}  // namespace kxtest
