// Runs kx81 commands in this process against a simulated rack on board 0, the way the program
// runs them, and keeps what they printed and their exit code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/rack.h"

namespace kx81test {

using MessageHook = std::function<std::string(std::string_view message, sim::Rack& rack)>;

struct RunResult {
  int exit = -1;
  std::string out;
  std::string err;
};

class Kx81Test : public ::testing::Test {
 protected:
  Kx81Test();
  ~Kx81Test() override;

  /// Replaces the built-in rack with one described by rack-file text.
  void UseRackFile(const std::string& json);
  /// Runs "kx81 args..."; terminal says whether standard error counts as a terminal.
  RunResult Run(const std::vector<std::string>& args, bool terminal = false);
  /// Puts the rack on the bus behind hook, which sees every message first and returns the
  /// message the rack then takes (a fault that strikes part-way, a cell that does not store).
  void InterceptMessages(MessageHook hook);
  /// From the nth message (counted from 1) that begins with prefix on, those messages end
  /// with the given status bits.
  void FailFromNth(const std::string& prefix, int n, std::uint8_t bits);
  /// A fresh, empty folder of this test's own (ctest runs tests side by side), removed after it.
  std::string TestFolder();
  /// The number of board driver calls made since the test began.
  int busCalls() const { return *busCalls_; }

  std::shared_ptr<sim::Rack> rack;

 private:
  std::shared_ptr<int> busCalls_ = std::make_shared<int>(0);
  std::vector<std::string> folders_;
};

}  // namespace kx81test
