// A seeded, repeatable source of hostile messages for the rack: random bytes (NUL and 8-bit
// bytes included) and valid commands of both roads, bent the ways a faulty controller or a
// noisy bus bends them (a byte changed, lost or doubled, case flipped, a huge number, stray
// blanks and carriage returns, a header cut short or run on).
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace simtest {

class MessageSource {
 public:
  explicit MessageSource(std::uint32_t seed) : rng_(seed) {}

  /// The next message; about one in four is raw bytes, the rest are bent valid commands.
  std::string next();
  /// A number 0..n-1 from the same generator, for the test's own choices.
  std::size_t below(std::size_t n) { return rng_() % n; }

 private:
  std::string randomBytes();
  void bend(std::string& m);

  std::mt19937 rng_;
};

}  // namespace simtest
