#include "util.h"

#include <cstdio>
#include <cstring>

#include "gpib.h"
#include "prim.h"

namespace kx81 {
namespace {

// The one-hot slot words: a channel's low four bits choose one of 16 slots of its group.
constexpr const char* kSlotWord[16] = {"0001", "0002", "0004", "0008", "0010", "0020",
                                       "0040", "0080", "0100", "0200", "0400", "0800",
                                       "1000", "2000", "4000", "8000"};

constexpr char kReadMark = '<';
constexpr char kWriteMark = '>';

}  // namespace

std::int32_t FormatReturnCode(std::int16_t nReturnCode, std::int16_t i8100Err, std::int16_t iGPIBErr) {
  // Each field widened with its sign, as the 32-bit packing has always done it.
  auto wide = [](std::int16_t v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)); };
  std::uint32_t result = wide(iGPIBErr);
  result = (result << 8) | wide(i8100Err);
  result = (result << 16) | wide(nReturnCode);
  return static_cast<std::int32_t>(result);
}

void BuildHeader(std::int16_t iChannel, std::int16_t iOpCode, bool fRead) {
  char* out = State().szSend;
  out[0] = fRead ? kReadMark : kWriteMark;
  // Callers pass channels 0..4095; the unsigned split keeps any other value inside the table.
  const auto channel = static_cast<std::uint16_t>(iChannel);
  std::snprintf(out + 1, kBufferSize - 1, "%02x%s%02x", static_cast<unsigned>(channel >> 4),
                kSlotWord[channel & 0x0f], static_cast<unsigned>(iOpCode & 0xff));
}

bool AppendHex(std::uint32_t value, int digits) {
  char* text = State().szSend;
  const std::size_t used = std::strlen(text);
  const std::size_t room = kBufferSize - used;
  const int n = std::snprintf(text + used, room, "%0*lx", digits, static_cast<unsigned long>(value));
  if (n < 0 || static_cast<std::size_t>(n) >= room) {
    text[used] = '\0';
    return false;
  }
  return true;
}

std::int32_t GetStatus(std::int16_t iChannel) {
  std::int16_t iStatus = 0;
  const std::int32_t code = RdCmdStatus(iChannel, &iStatus);
  if (code != 0) return code;
  // The word says only that the channel failed its last command; it is not passed on.
  return iStatus != 0 ? FormatReturnCode(KX81_INSTRUMENT_ERROR, 0, 0) : 0;
}

}  // namespace kx81
