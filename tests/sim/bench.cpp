#include "bench.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace simtest {

void Bench::setUp(const std::vector<std::string>& messages) {
  for (const std::string& m : messages) {
    const Exchange e = send(m);
    ASSERT_EQ(e.status, 0x40) << "set-up message " << m;
  }
}

std::vector<int> Bench::samples(int n) {
  const Exchange e = send("R1D" + std::to_string(n));
  std::vector<int> out;
  for (std::size_t i = 0; i + 1 < e.reply.size(); i += 2) {
    const auto hi = static_cast<std::uint8_t>(e.reply[i]);
    const auto lo = static_cast<std::uint8_t>(e.reply[i + 1]);
    out.push_back(static_cast<std::int16_t>((hi << 8) | lo));
  }
  return out;
}

std::string Header(bool read, int channel, int opcode) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%02x%04x%02x", read ? '<' : '>', channel / 16,
                1u << (channel % 16), opcode);
  return text;
}

}  // namespace simtest
