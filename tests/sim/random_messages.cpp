#include "random_messages.h"

#include <array>
#include <cctype>
#include <string_view>

namespace simtest {
namespace {

// Commands the library and the panel send, in both number forms, and binary primitives and
// EEPROM element commands for a few channels of the default rack.
constexpr std::array<std::string_view, 44> kValid = {
    "S 1", "S3", "S 17", "S-2", "Q0", "Q2", "Q56", "Q57", "Q51", "Q5 2", "Q53", "Q5 4", "Q55",
    "G 10", "G1.5000", "G* 12.5", "G*2.5000", "G+", "G-", "G?", "F1000", "F?", "V 10", "V-5",
    "V?", "I .5", "I?", "X0.1000", "X?", "C1A1B0Z0E0Y0S1", "C1A1Y1", "C1D?", "C2MV", "C2?",
    "C4R1 350", "C4S2", "B1", "B2", "C0", "R1D128", "<0000020b", ">0000029405",
    ">000002a1013a1234", "<000008200139"};
constexpr std::array<std::string_view, 6> kMorePrimitives = {
    ">000002b0031234", "<0000023005", ">000002b200", ">0000029300", "<00010068", ">000002e5ff"};
constexpr std::string_view kHuge = "99999999999999999999999999";
constexpr std::string_view kNoise[] = {"\r", " ", "\r\n", "\n", std::string_view("\0", 1), "\xff", "\t"};

}  // namespace

std::string MessageSource::randomBytes() {
  std::string m(below(300), '\0');
  for (char& c : m) c = static_cast<char>(rng_() & 0xFF);
  return m;
}

void MessageSource::bend(std::string& m) {
  const std::size_t at = m.empty() ? 0 : below(m.size());
  switch (below(10)) {
    case 0: if (!m.empty()) m[at] = static_cast<char>(rng_() & 0xFF); break;
    case 1: if (!m.empty()) m.erase(at, 1); break;
    case 2: m.insert(at, 1, m.empty() ? 'x' : m[at]); break;
    case 3: if (!m.empty()) m[at] = static_cast<char>(std::islower(static_cast<unsigned char>(m[at]))
                                                         ? std::toupper(static_cast<unsigned char>(m[at]))
                                                         : std::tolower(static_cast<unsigned char>(m[at]))); break;
    case 4: m.insert(at, kHuge); break;
    case 5: m += kNoise[below(std::size(kNoise))]; break;
    case 6: m.insert(0, kNoise[below(std::size(kNoise))]); break;
    case 7: m.resize(at); break;
    case 8: m += m.substr(at); break;
    default: m.insert(at, 1, "0123456789abcdefABCDEF-+.*? "[below(28)]); break;
  }
}

std::string MessageSource::next() {
  if (below(4) == 0) return randomBytes();
  std::string m(below(8) == 0 ? kMorePrimitives[below(kMorePrimitives.size())] : kValid[below(kValid.size())]);
  // Some go out unchanged, so the rack's state moves on as a controller would move it.
  const std::size_t bends = below(4);
  for (std::size_t i = 0; i < bends; ++i) bend(m);
  return m;
}

}  // namespace simtest
