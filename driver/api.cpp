// The ASCII system commands. They act on the channel chosen last with "S" and, unlike the
// binary primitives, do not read the channel's command status afterwards.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gpib.h"
#include "util.h"

namespace kx81 {
namespace {

constexpr std::int32_t kSerialNumberLength = 8;
constexpr std::int32_t kSysIdLength = 12;
constexpr std::int32_t kSysConfigLength = 32;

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

// Formats a command into the send buffer; false when it does not fit.
template <typename... Args>
bool Compose(const char* format, Args... args) {
  const int n = std::snprintf(State().szSend, kBufferSize, format, args...);
  return n >= 0 && static_cast<std::size_t>(n) <= kMaxCommandLength;
}

// Formats into the send buffer and sends it; a text that does not fit is never sent.
template <typename... Args>
std::int32_t SendFormatted(const char* format, Args... args) {
  if (!Compose(format, args...)) return BadArgument();
  return GPIBSend(State().szSend);
}

std::int32_t SendFixed(const char* command) {
  CallGuard guard;
  return GPIBSend(command);
}

// Reads a text reply of at most `length` characters; pBuf receives it on success only.
std::int32_t ReadText(const char* command, std::int32_t length, char* pBuf) {
  if (pBuf == nullptr) return BadArgument();
  CallGuard guard;
  LibraryState& s = State();
  const std::int32_t code = GPIBSendReceive(command, s.szReceive, length);
  if (code == 0) std::memcpy(pBuf, s.szReceive, std::strlen(s.szReceive) + 1);
  return code;
}

// The gain as "<int>.<four digits>": magnitude, integer part, then the fraction truncated
// (100.1f is 100.09999847... and goes out as "100.0999").
std::int32_t SendGain(float Gain, bool fVariable) {
  const double magnitude = std::fabs(static_cast<double>(Gain));
  const auto iPart = static_cast<std::int16_t>(std::floor(magnitude));
  const auto fPart = static_cast<int>(std::floor((magnitude - iPart) * 10000.0));
  return SendFormatted(fVariable ? "G*%d.%04d" : "G%d.%04d", static_cast<int>(iPart), fPart);
}

}  // namespace
}  // namespace kx81

using namespace kx81;

int32_t KX81DOAZRO(void) { return SendFixed("B2"); }
int32_t KX81RESETCAL(void) { return SendFixed("C0"); }

int32_t KX81RDSERIALNUMBER(char* pBuf) { return ReadText("Q57", kSerialNumberLength, pBuf); }
int32_t KX81RDSYSID(char* pBuf) { return ReadText("Q0", kSysIdLength, pBuf); }

int32_t KX81RDSYSCONFIG(int16_t* pBuf) {
  if (pBuf == nullptr) return BadArgument();
  CallGuard guard;
  LibraryState& s = State();
  // The 32 bytes are copied unchanged; the panel decodes them itself.
  const std::int32_t code = GPIBSendReceive("Q2", s.szReceive, kSysConfigLength);
  if (code == 0) std::memcpy(pBuf, s.szReceive, kSysConfigLength);
  return code;
}

int32_t KX81RDDATA(int16_t* pBuf, int16_t nCount) {
  if (pBuf == nullptr || nCount < 1 || nCount > KX81_MAX_SAMPLES) return BadArgument();
  CallGuard guard;
  LibraryState& s = State();
  if (!Compose("R1D%d", static_cast<int>(nCount))) return BadArgument();
  const std::int32_t bytes = 2 * static_cast<std::int32_t>(nCount);
  const std::int32_t code = GPIBSendReceive(s.szSend, s.szReceive, bytes);
  // The reply's bytes as they arrived (each sample high byte first): callers have always
  // received this raw copy and decode it themselves (kx81SampleOf).
  if (code == 0) std::memcpy(pBuf, s.szReceive, static_cast<std::size_t>(bytes));
  return code;
}

int32_t KX81SELECTOPMODES(int16_t iMode) {
  CallGuard guard;
  LibraryState& s = State();
  std::memcpy(s.szSend, kOpModesTemplate, sizeof kOpModesTemplate);
  const auto mode = static_cast<std::uint16_t>(iMode);
  for (const OpModeLetter& l : kOpModeLetters) s.szSend[l.position] = (mode & l.bit) != 0 ? '1' : '0';
  return GPIBSend(s.szSend);
}

// Any 16-bit channel number goes out as "S<n>": the ASCII command has no nine-character
// header to fit, and the instrument reports a channel it does not know in its status byte.
int32_t KX81SELECTCHANNEL(int16_t iChannel) {
  CallGuard guard;
  return SendFormatted("S%d", static_cast<int>(iChannel));
}

int32_t KX81SETCALMODE(int16_t iMode) {
  if (iMode < 0 || iMode > KX81_MAX_CAL_MODE) return BadArgument();
  CallGuard guard;
  return SendFormatted("C2%s", kCalModeCode[iMode]);
}

int32_t KX81SETFILTER(int32_t lFrequency) {
  CallGuard guard;
  return SendFormatted("F%ld", static_cast<long>(lFrequency));
}

int32_t KX81SETGAIN(float Gain, int16_t fVariable) {
  // The integer part travels as a 16-bit int; NaN fails this test too.
  if (!(std::fabs(Gain) < KX81_GAIN_LIMIT)) return BadArgument();
  CallGuard guard;
  return SendGain(Gain, fVariable != 0);
}

int32_t KX81SETIEXC(int16_t iExc) {
  CallGuard guard;
  return SendFormatted("I%d", static_cast<int>(iExc));
}

int32_t KX81SETVEXC(int16_t iExc) {
  CallGuard guard;
  return SendFormatted("V%d", static_cast<int>(iExc));
}
