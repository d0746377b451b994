#include "kxtest/library_calls.h"

#include <cstdint>
#include <cstdio>

#include "kx81cal.h"

namespace kxtest {
namespace {

// The built-in rack: amplifiers in slots 1 (every option) and 3 (command set 2), nothing in 2.
constexpr std::int16_t kAmp = 1;
constexpr std::int16_t kOtherAmp = 3;
constexpr std::int16_t kEmptySlot = 2;
constexpr std::int16_t kFreeEeprom = 0x700;  // past the option bytes and trim records
constexpr std::int16_t kFineDac = 3;

std::string Code(std::int32_t rc) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(rc));
  return text;
}

template <class T>
std::string With(std::int32_t rc, T value) {
  return Code(rc) + " " + std::to_string(value);
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

std::string Text(std::int32_t rc, const char* text) { return Code(rc) + " \"" + text + "\""; }

std::string ReadInt16(std::int32_t (*call)(std::int16_t, std::int16_t*), std::int16_t channel) {
  std::int16_t value = -1;
  const std::int32_t rc = call(channel, &value);
  return With(rc, value);
}

std::string ReadFineDac() {
  std::int16_t value = 0;
  const std::int32_t rc = kx81RdDac(kAmp, kFineDac, &value);
  return With(rc, value);
}

std::vector<LibraryCall> SystemCalls() {
  return {
      {"system", "RdSysId", [] { char id[13] = {}; return Text(kx81RdSysId(id), id); }},
      {"system", "RdSysConfig",
       [] {
         std::int16_t config[16] = {};
         const std::int32_t rc = kx81RdSysConfig(config);
         return Code(rc) + " " + Hex(reinterpret_cast<unsigned char*>(config), sizeof config);
       }},
      {"system", "SelectChannel", [] { return Code(kx81SelectChannel(kAmp)); }},
      {"system", "RdSerialNumber", [] { char serial[9] = {}; return Text(kx81RdSerialNumber(serial), serial); }},
      {"system", "SetGain", [] { return Code(kx81SetGain(2.0f, 0)); }},
      {"system", "SetFilter", [] { return Code(kx81SetFilter(1000)); }},
      {"system", "SetCalMode", [] { return Code(kx81SetCalMode(1)); }},
      {"system", "SelectOpModes", [] { return Code(kx81SelectOpModes(0x41)); }},
      {"system", "SetVexc", [] { return Code(kx81SetVexc(5)); }},
      {"system", "RdData", [] { std::int16_t samples[16] = {}; return Code(kx81RdData(samples, 16)); }},
      {"system", "DoAzro", [] { return Code(kx81DoAzro()); }},
  };
}

std::vector<LibraryCall> PrimitiveCalls() {
  return {
      {"primitive-read", "RdCommandSet", [] { return ReadInt16(kx81RdCommandSet, kOtherAmp); }},
      {"primitive-read", "RdDigType", [] { return ReadInt16(kx81RdDigType, kOtherAmp); }},
      {"primitive-read", "RdAdcBits", [] { return ReadInt16(kx81RdAdcBits, kOtherAmp); }},
      {"primitive-read", "RdCmdStatus", [] { return ReadInt16(kx81RdCmdStatus, kAmp); }},
      {"primitive-read", "RdSysMode", [] { return ReadInt16(kx81RdSysMode, kAmp); }},
      {"primitive-read", "RdFwRev", [] { char fw[9] = {}; return Text(kx81RdFwRev(kAmp, fw), fw); }},
      {"primitive-write", "SelGainByCode", [] { return Code(kx81SelGainByCode(kAmp, 2)); }},
      {"primitive-write", "DoTestAzro", [] { return Code(kx81DoTestAzro(kAmp)); }},
      // DAC words whose bytes are CR LF, and EOT ESC: the reply carries them back raw.
      {"primitive-write", "WrDacCrLf", [] { return Code(kx81WrDac(kAmp, kFineDac, 0x0d0a)); }},
      {"primitive-read", "RdDacCrLf", ReadFineDac},
      {"primitive-write", "WrDacEotEsc", [] { return Code(kx81WrDac(kAmp, kFineDac, 0x041b)); }},
      {"primitive-read", "RdDacEotEsc", ReadFineDac},
      {"refused", "SelGainByCodeEmptySlot", [] { return Code(kx81SelGainByCode(kEmptySlot, 2)); }},
  };
}

std::vector<LibraryCall> EepromCalls() {
  return {
      {"eeprom", "WrEeByte", [] { return Code(kx81WrEeByte(kAmp, kFreeEeprom, 0x04)); }},
      {"eeprom", "RdEeByte",
       [] { std::uint16_t n = 0; const std::int32_t rc = kx81RdEeByte(kAmp, kFreeEeprom, &n); return With(rc, n); }},
      {"eeprom", "WrEeWord", [] { return Code(kx81WrEeWord(kAmp, kFreeEeprom, 0x0a1b)); }},
      {"eeprom", "RdEeWord",
       [] { std::uint16_t n = 0; const std::int32_t rc = kx81RdEeWord(kAmp, kFreeEeprom, &n); return With(rc, n); }},
      {"eeprom", "WrEeDWord", [] { return Code(kx81WrEeDWord(kAmp, kFreeEeprom, 0x2b040d0au)); }},
      {"eeprom", "RdEeDWord",
       [] { std::uint32_t n = 0; const std::int32_t rc = kx81RdEeDWord(kAmp, kFreeEeprom, &n); return With(rc, n); }},
      {"eeprom", "WrEeBlock",
       [] {
         unsigned char bytes[sizeof kAwkwardBytes];
         for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = kAwkwardBytes[i];
         return Code(kx81WrEeBlock(kAmp, kFreeEeprom, bytes, "10b"));
       }},
      {"eeprom", "RdEeBlock",
       [] {
         unsigned char bytes[sizeof kAwkwardBytes] = {};
         const std::int32_t rc = kx81RdEeBlock(kAmp, kFreeEeprom, bytes, "10b");
         return Code(rc) + " " + Hex(bytes, sizeof bytes);
       }},
  };
}

}  // namespace

const std::vector<LibraryCall>& RepresentativeLibraryCalls() {
  static const std::vector<LibraryCall> calls = [] {
    std::vector<LibraryCall> all = SystemCalls();
    for (auto* part : {PrimitiveCalls, EepromCalls}) {
      for (LibraryCall& call : part()) all.push_back(std::move(call));
    }
    return all;
  }();
  return calls;
}

}  // namespace kxtest
