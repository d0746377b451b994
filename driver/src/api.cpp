// The ASCII system commands. They act on the channel chosen last with "S" and, unlike the
// binary primitives, do not read the channel's command status afterwards.
#include <cmath>
#include <cstring>

#include "gpib.h"
#include "protocol.h"
#include "return_code.h"

namespace kx81 {
namespace {

constexpr std::int32_t kSerialNumberLength = 8;
constexpr std::int32_t kSysIdLength = 12;
constexpr std::int32_t kSysConfigLength = 32;

// Sends the text a builder composed into the send buffer; a text that did not fit (the
// builder returned false) is never sent.
std::int32_t SendComposed(bool composed) {
  if (!composed) return BadArgument();
  return GPIBSend(State().szSend);
}

// Formats into the send buffer and sends it.
template <typename... Args>
std::int32_t SendFormatted(const char* format, Args... args) {
  return SendComposed(Compose(State().szSend, format, args...));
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
  if (!Compose(s.szSend, "R1D%d", static_cast<int>(nCount))) return BadArgument();
  const std::int32_t bytes = 2 * static_cast<std::int32_t>(nCount);
  const std::int32_t code = GPIBSendReceive(s.szSend, s.szReceive, bytes);
  // The reply's bytes as they arrived (each sample high byte first): callers have always
  // received this raw copy and decode it themselves (kx81SampleOf).
  if (code == 0) std::memcpy(pBuf, s.szReceive, static_cast<std::size_t>(bytes));
  return code;
}

int32_t KX81SELECTOPMODES(int16_t iMode) {
  CallGuard guard;
  return SendComposed(ComposeOpModes(State().szSend, iMode));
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
  return SendComposed(ComposeCalMode(State().szSend, iMode));
}

int32_t KX81SETFILTER(int32_t lFrequency) {
  CallGuard guard;
  return SendFormatted("F%ld", static_cast<long>(lFrequency));
}

int32_t KX81SETGAIN(float Gain, int16_t fVariable) {
  // The integer part travels as a 16-bit int; NaN fails this test too.
  if (!(std::fabs(Gain) < KX81_GAIN_LIMIT)) return BadArgument();
  CallGuard guard;
  return SendComposed(ComposeGain(State().szSend, Gain, fVariable != 0));
}

int32_t KX81SETIEXC(int16_t iExc) {
  CallGuard guard;
  return SendFormatted("I%d", static_cast<int>(iExc));
}

int32_t KX81SETVEXC(int16_t iExc) {
  CallGuard guard;
  return SendFormatted("V%d", static_cast<int>(iExc));
}
