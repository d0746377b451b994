// The simulated instrument's ASCII and binary command parsers, through its bus-device entries
// as the board driver calls them: messages of any bytes and length, with reads of odd sizes,
// serial polls, device clears and the passing of time between them.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "sim/default_rack.h"
#include "sim/rack.h"

namespace {

using gpibdrv::Clock;
using kxfuzz::FuzzInput;

constexpr std::size_t kLongestMessage = 300;  // past the instrument's 255 characters

// A binary header with fields from the input: direction, channel high part, a slot word
// (one bit, usually), opcode; then argument digits.
std::string Primitive(FuzzInput& in) {
  const unsigned slotWord = in.flag() ? 1u << in.below(16) : in.u16();
  std::array<char, 16> header{};
  std::snprintf(header.data(), header.size(), "%c%02x%04x%02x", in.flag() ? '<' : '>', in.byte() & 0x07u,
                slotWord, static_cast<unsigned>(in.byte()));
  std::string message(header.data());
  const std::size_t digits = in.below(12);
  for (std::size_t i = 0; i < digits; ++i) message += "0123456789abcdefG"[in.below(17)];
  return message;
}

void Talk(sim::Rack& rack, FuzzInput& in, Clock::time_point now) {
  // A buffer of exactly the size asked for, so a read past it shows.
  const std::size_t n = in.byte();
  std::vector<std::uint8_t> buffer(n);
  bool eoi = false;
  if (rack.onTalk(buffer, eoi, now) > n) __builtin_trap();
}

void Step(sim::Rack& rack, FuzzInput& in, Clock::time_point& now) {
  switch (in.below(8)) {
    case 0:
    case 1: {
      const std::string message = in.take(std::min<std::size_t>(in.u16() % (kLongestMessage + 1), in.left()));
      rack.onMessage(message, now);
      break;
    }
    case 2:
      rack.onMessage(Primitive(in), now);
      break;
    case 3:
      Talk(rack, in, now);
      break;
    case 4:
      rack.onSerialPoll(now);
      break;
    case 5:
      if (const auto at = rack.srqTime(now); at && *at > now) now = *at;
      break;
    case 6:
      rack.onDeviceClear(now);
      break;
    default:
      now += std::chrono::milliseconds(in.byte());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const sim::RackConfig kRack = sim::DefaultRack();
  sim::Rack rack(kRack);
  FuzzInput in(data, size);
  Clock::time_point now{};
  while (!in.empty()) Step(rack, in, now);
  return 0;
}
