#include "rack_script.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kxfuzz {
namespace {

using gpibdrv::Clock;

constexpr auto kLongestWait = std::chrono::seconds(5);
constexpr int kMostReads = 16;

// Slot queries of the ASCII road, sent after "S <slot>".
constexpr std::array<const char*, 16> kSlotCommands = {
    "Q57", "Q58", "G?", "F?", "V?", "I?", "X?", "C1D?", "C2?", "Q51", "Q52", "Q55", "R1D128", "B1", "B2", "G 2"};

// Primitive opcodes with the argument digits they take: the library's reads and writes.
struct Primitive {
  bool read;
  int opcode;
  const char* digits;
};
constexpr std::array<Primitive, 16> kPrimitives = {{
    {true, 0x00, ""},   {true, 0x0a, ""},   {true, 0x0b, ""},     {true, 0x1a, ""},
    {true, 0x20, "0601"}, {true, 0x21, "0000"}, {true, 0x22, "0004"}, {true, 0x30, "03"},
    {true, 0x65, ""},   {true, 0x68, ""},   {true, 0x69, ""},     {false, 0x94, "02"},
    {false, 0xa0, "000012"}, {false, 0xb0, "030800"}, {false, 0xe5, "06"}, {false, 0x93, ""},
}};

std::string Header(const Primitive& p, int slot) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%c%02x%04x%02x", p.read ? '<' : '>', static_cast<unsigned>(slot >> 4),
                1u << (slot & 15), static_cast<unsigned>(p.opcode));
  return std::string(text.data()) + p.digits;
}

void WaitForRequest(gpibdrv::BusDevice& device, Clock::time_point& now) {
  if (const auto at = device.srqTime(now); at && *at > now) now = std::min(*at, now + kLongestWait);
}

}  // namespace

void Exchange(gpibdrv::BusDevice& device, std::string_view message, Clock::time_point& now) {
  now += std::chrono::milliseconds(1);
  device.onMessage(message, now);
  std::array<std::uint8_t, 64> chunk{};
  bool eoi = false;
  for (int i = 0; i < kMostReads && !eoi; ++i) {
    WaitForRequest(device, now);
    if (device.onTalk(chunk, eoi, now) == 0) break;
  }
  WaitForRequest(device, now);
  device.onSerialPoll(now);
}

void ExerciseRack(sim::Rack& rack) {
  Clock::time_point now{};
  Exchange(rack, "Q0", now);
  Exchange(rack, "Q2", now);
  for (int slot = 0; slot < sim::kSlotCount; ++slot) {
    if (rack.card(slot) == nullptr) continue;
    Exchange(rack, "S " + std::to_string(slot), now);
    for (const char* command : kSlotCommands) Exchange(rack, command, now);
    for (const Primitive& p : kPrimitives) Exchange(rack, Header(p, slot), now);
  }
}

}  // namespace kxfuzz
