// Runs kx81 commands in this process against a simulated rack on board 0, the way the program
// runs them, and keeps what they printed and their exit code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/rack.h"

namespace kx81test {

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
  /// From the nth message (counted from 1) that begins with prefix on, those messages end
  /// with the given status bits: a fault that strikes part-way through a command.
  void FailFromNth(const std::string& prefix, int n, std::uint8_t bits);
  /// The number of board driver calls made since the test began.
  int busCalls() const { return *busCalls_; }

  std::shared_ptr<sim::Rack> rack;

 private:
  std::shared_ptr<int> busCalls_ = std::make_shared<int>(0);
};

}  // namespace kx81test
