#include "gpib.h"

#include <cstring>

#include "gpib_driver.h"
#include "return_code.h"

namespace kx81 {
namespace {

LibraryState gState;
std::mutex gLock;

std::int32_t GpibFailure(int iberr) { return FormatReturnCode(KX81_GPIB_FAILURE, 0, static_cast<std::int16_t>(iberr)); }

std::uint16_t Address() { return static_cast<std::uint16_t>(gState.iAddress); }

// Sends text with the driver; the transport's first step in both directions.
bool SendText(const char* text, std::int32_t& code) {
  const auto n = static_cast<std::int32_t>(std::strlen(text));
  const Outcome o = DriverSend(gState.iId, Address(), text, n);
  if (o.failed()) code = GpibFailure(o.err);
  return !o.failed();
}

// One serial poll into status; false with code set when the driver failed.
bool Poll(std::uint8_t& status, std::int32_t& code) {
  short result = 0;
  const Outcome o = DriverReadStatusByte(gState.iId, Address(), &result);
  if (o.failed()) {
    code = GpibFailure(o.err);
    return false;
  }
  status = static_cast<std::uint8_t>(result & 0xff);
  return true;
}

// A command text the fixed buffers can carry: at most 255 characters before its zero byte.
bool FitsSendBuffer(const char* text) { return strnlen(text, kBufferSize) <= kMaxCommandLength; }

}  // namespace

LibraryState& State() { return gState; }

CallGuard::CallGuard() : lock_(gLock) {}

void SetAddress(std::int16_t iI, std::int16_t iA) {
  gState.iId = iI;
  gState.iAddress = iA;
}

std::int32_t GPIBSend(const char* szString) {
  if (!FitsSendBuffer(szString)) return BadArgument();
  std::int32_t code = 0;
  if (!SendText(szString, code)) return code;
  return PostTest();
}

std::int32_t GPIBSendReceive(const char* szCommand, char* szResult, std::int32_t lCount) {
  if (!FitsSendBuffer(szCommand) || lCount < 0 || lCount > kMaxReplyCount) return BadArgument();
  std::int32_t code = 0;
  if (!SendText(szCommand, code)) return code;
  const Outcome o = DriverReceive(gState.iId, Address(), szResult, lCount);
  // The terminator goes at lCount whatever arrived, as the instrument's clients have always
  // seen it.
  if (lCount < kMaxReplyCount) szResult[lCount] = '\0';
  if (o.failed()) return GpibFailure(o.err);
  // The completion check runs for a short reply too: the instrument still requests service
  // for the command, and a request left standing would answer the next command's wait.
  code = PostTest();
  if (code != 0) return code;
  // A reply cut short leaves the older bytes of the buffer between its end and lCount;
  // every caller expects exactly lCount bytes, so none of it may be taken as the answer.
  return o.cnt < lCount ? FormatReturnCode(KX81_SHORT_REPLY, 0, 0) : 0;
}

std::int32_t PostTest() {
  const std::uint32_t dwTimeNow = Tick();
  std::int32_t code = 0;
  // The first cycle always runs; each cycle waits for SRQ, which may itself take up to the
  // driver's time-out, so the whole check can outlast the limit by one such wait.
  for (bool first = true; first || Tick() - dwTimeNow < kCompletionLimitMs; first = false) {
    short iSRQState = 0;
    const Outcome o = DriverWaitSrq(gState.iId, &iSRQState);
    if (o.failed()) return GpibFailure(o.err);
    if (iSRQState == 0) return GpibFailure(0);
    std::uint8_t n8100Status = 0;
    if (!Poll(n8100Status, code)) return code;
    // The instrument may still be settling its status when SRQ is seen: poll once more.
    if ((n8100Status & kStbRqs) == 0 && !Poll(n8100Status, code)) return code;
    if ((n8100Status & kStbRqs) != 0) {
      n8100Status &= static_cast<std::uint8_t>(~kStbRqs);
      return n8100Status != 0 ? FormatReturnCode(KX81_INSTRUMENT_ERROR, n8100Status, 0) : 0;
    }
  }
  return GpibFailure(0);
}

}  // namespace kx81

int32_t KX81SETADDRESS(int16_t iI, int16_t iA) {
  kx81::CallGuard guard;
  kx81::SetAddress(iI, iA);
  return 0;
}
