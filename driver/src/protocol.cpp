#include "protocol.h"

#include <cmath>
#include <cstring>

namespace kx81 {
namespace {

// The one-hot slot words: a channel's low four bits choose one of 16 slots of its group.
constexpr const char* kSlotWord[16] = {"0001", "0002", "0004", "0008", "0010", "0020",
                                       "0040", "0080", "0100", "0200", "0400", "0800",
                                       "1000", "2000", "4000", "8000"};

constexpr char kReadMark = '<';
constexpr char kWriteMark = '>';

// "C1A?B?Z?E?Y?S?": the mode bit behind each '?' (S takes 0x40; 0x20 is not used).
struct OpModeLetter {
  std::size_t position;
  std::uint16_t bit;
};
constexpr char kOpModesTemplate[] = "C1A?B?Z?E?Y?S?";
constexpr OpModeLetter kOpModeLetters[] = {
    {3, KX81_MODE_AUTOZERO},   {5, KX81_MODE_BALANCE},      {7, KX81_MODE_ZERO_CAL},
    {9, KX81_MODE_EXCITATION}, {11, KX81_MODE_AZ_EXTERNAL}, {13, KX81_MODE_REMOTE_SENSE}};

// Input mode codes of "C2%s", indexed by iMode.
constexpr const char* kCalModeCode[KX81_MAX_CAL_MODE + 1] = {"TR", "VC", "R1", "R2", "S1",
                                                             "S2", "MV", "MI", "MX"};

}  // namespace

bool BuildHeader(std::span<char> out, std::int16_t iChannel, std::int16_t iOpCode, bool fRead) {
  if (out.size() <= kHeaderLength) return false;
  out[0] = fRead ? kReadMark : kWriteMark;
  // Callers pass channels 0..4095; the unsigned split keeps any other value inside the table.
  const auto channel = static_cast<std::uint16_t>(iChannel);
  return Compose(out.subspan(1), "%02x%s%02x", static_cast<unsigned>(channel >> 4), kSlotWord[channel & 0x0f],
                 static_cast<unsigned>(iOpCode & 0xff));
}

bool AppendHex(std::span<char> out, std::uint32_t value, int digits) {
  const std::size_t used = strnlen(out.data(), out.size());
  if (used >= out.size()) return false;
  if (!Compose(out.subspan(used), "%0*lx", digits, static_cast<unsigned long>(value))) {
    out[used] = '\0';
    return false;
  }
  return true;
}

bool ComposeCommand(std::span<char> out, std::int16_t iChannel, std::uint8_t opcode, bool fRead,
                    std::initializer_list<HexArg> args) {
  if (!BuildHeader(out, iChannel, opcode, fRead)) return false;
  for (const HexArg& a : args) {
    if (!AppendHex(out, a.value, a.digits)) return false;
  }
  return true;
}

bool ComposeOpModes(std::span<char> out, std::int16_t iMode) {
  if (out.size() < sizeof kOpModesTemplate) return false;
  std::memcpy(out.data(), kOpModesTemplate, sizeof kOpModesTemplate);
  const auto mode = static_cast<std::uint16_t>(iMode);
  for (const OpModeLetter& l : kOpModeLetters) out[l.position] = (mode & l.bit) != 0 ? '1' : '0';
  return true;
}

bool ComposeCalMode(std::span<char> out, std::int16_t iMode) {
  if (iMode < 0 || iMode > KX81_MAX_CAL_MODE) return false;
  return Compose(out, "C2%s", kCalModeCode[iMode]);
}

bool ComposeGain(std::span<char> out, float Gain, bool fVariable) {
  // Magnitude, integer part, then the fraction truncated, computed in double precision.
  const double magnitude = std::fabs(static_cast<double>(Gain));
  // The integer part travels as a 16-bit int; NaN fails this test too.
  if (!(magnitude < KX81_GAIN_LIMIT)) return false;
  const auto iPart = static_cast<std::int16_t>(std::floor(magnitude));
  const auto fPart = static_cast<int>(std::floor((magnitude - iPart) * 10000.0));
  return Compose(out, fVariable ? "G*%d.%04d" : "G%d.%04d", static_cast<int>(iPart), fPart);
}

}  // namespace kx81
