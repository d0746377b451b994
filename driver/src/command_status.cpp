#include "command_status.h"

#include "gpib.h"
#include "protocol.h"
#include "return_code.h"

namespace kx81 {
namespace {

constexpr std::uint8_t kOpRdCmdStatus = 0x00;
constexpr std::int32_t kCmdStatusResponse = 6;

}  // namespace

std::int32_t RdCmdStatus(std::int16_t iChannel, std::int16_t* pStatus) {
  LibraryState& s = State();
  if (!ComposeCommand(s.szSend, iChannel, kOpRdCmdStatus, true, {})) return BadArgument();
  const std::int32_t code = GPIBSendReceive(s.szSend, s.szReceive, kCmdStatusResponse);
  if (code == 0) *pStatus = ReplyWord(s.szReceive);
  return code;
}

std::int32_t GetStatus(std::int16_t iChannel) {
  std::int16_t iStatus = 0;
  const std::int32_t code = RdCmdStatus(iChannel, &iStatus);
  if (code != 0) return code;
  // The word says only that the channel failed its last command; it is not passed on.
  return iStatus != 0 ? FormatReturnCode(KX81_INSTRUMENT_ERROR, 0, 0) : 0;
}

}  // namespace kx81
