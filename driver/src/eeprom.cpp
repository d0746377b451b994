// EEPROM element transfers. The card takes a well-formed element command and answers it
// (a read even with a reply) also when it refuses it, an address past the end for one: the
// refusal shows only in its command-status word, which says how its last primitive went and
// is overwritten by the next. So every element, like a primitive, reads the word right after
// its own transfer; one read after a whole block would see only the last element's outcome.
#include "eeprom.h"

#include <cstring>

#include "command_status.h"
#include "gpib.h"
#include "protocol.h"
#include "return_code.h"

namespace kx81 {
namespace {

struct ElementOp {
  std::uint8_t readOpcode;
  std::int32_t nResponse;
  std::uint8_t writeOpcode;
  int digits;
  int size;
};

// Indexed by Element: byte, word, double word.
constexpr ElementOp kElementOps[] = {
    {0x20, 5, 0xa0, 2, 1},
    {0x21, 6, 0xa1, 4, 2},
    {0x22, 8, 0xa2, 8, 4},
};

constexpr std::size_t kReplyValueAt = 4;

const ElementOp& OpOf(Element e) { return kElementOps[static_cast<int>(e)]; }

}  // namespace

int ElementSize(Element e) { return OpOf(e).size; }

std::int32_t ReadElement(std::int16_t iChannel, std::uint16_t iAddress, Element e, std::uint8_t raw[4]) {
  const ElementOp& op = OpOf(e);
  LibraryState& s = State();
  if (!ComposeCommand(s.szSend, iChannel, op.readOpcode, true, {Word(iAddress)})) return BadArgument();
  std::int32_t code = GPIBSendReceive(s.szSend, s.szReceive, op.nResponse);
  if (code != 0) return code;
  // The status read reuses the receive buffer: keep the value aside until the card accepted.
  std::uint8_t value[4] = {};
  std::memcpy(value, s.szReceive + kReplyValueAt, static_cast<std::size_t>(op.size));
  code = GetStatus(iChannel);
  if (code == 0) std::memcpy(raw, value, static_cast<std::size_t>(op.size));
  return code;
}

std::int32_t WriteElement(std::int16_t iChannel, std::uint16_t iAddress, Element e, std::uint32_t value) {
  const ElementOp& op = OpOf(e);
  LibraryState& s = State();
  if (!ComposeCommand(s.szSend, iChannel, op.writeOpcode, false, {Word(iAddress), {value, op.digits}})) {
    return BadArgument();
  }
  const std::int32_t code = GPIBSend(s.szSend);
  return code != 0 ? code : GetStatus(iChannel);
}

}  // namespace kx81

using namespace kx81;

namespace {

std::uint16_t AddressOf(int16_t iAddress) { return static_cast<std::uint16_t>(iAddress); }

// Argument checks and the lock around one element read.
int32_t ReadExport(int16_t iChannel, int16_t iAddress, Element e, const void* pN, std::uint8_t raw[4]) {
  if (!ValidChannel(iChannel) || pN == nullptr) return BadArgument();
  CallGuard guard;
  return ReadElement(iChannel, AddressOf(iAddress), e, raw);
}

int32_t WriteExport(int16_t iChannel, int16_t iAddress, Element e, std::uint32_t value) {
  if (!ValidChannel(iChannel)) return BadArgument();
  CallGuard guard;
  return WriteElement(iChannel, AddressOf(iAddress), e, value);
}

}  // namespace

int32_t KX81RDEEBYTE(int16_t iChannel, int16_t iAddress, uint16_t* pN) {
  std::uint8_t r[4] = {};
  const int32_t code = ReadExport(iChannel, iAddress, Element::Byte, pN, r);
  // The byte is widened with its sign: 0xc8 arrives as 0xffc8.
  if (code == 0) *pN = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(r[0])));
  return code;
}

int32_t KX81RDEEWORD(int16_t iChannel, int16_t iAddress, uint16_t* pN) {
  std::uint8_t r[4] = {};
  const int32_t code = ReadExport(iChannel, iAddress, Element::Word, pN, r);
  // Low byte first here, unlike the block read's "i" element.
  if (code == 0) *pN = static_cast<uint16_t>(r[0] | (r[1] << 8));
  return code;
}

int32_t KX81RDEEDWORD(int16_t iChannel, int16_t iAddress, uint32_t* pN) {
  std::uint8_t r[4] = {};
  const int32_t code = ReadExport(iChannel, iAddress, Element::DWord, pN, r);
  if (code == 0) {
    *pN = static_cast<uint32_t>(r[0]) | (static_cast<uint32_t>(r[1]) << 8) |
          (static_cast<uint32_t>(r[2]) << 16) | (static_cast<uint32_t>(r[3]) << 24);
  }
  return code;
}

int32_t KX81WREEBYTE(int16_t iChannel, int16_t iAddress, uint16_t n) {
  return WriteExport(iChannel, iAddress, Element::Byte, n & 0xffu);
}

int32_t KX81WREEWORD(int16_t iChannel, int16_t iAddress, uint16_t n) {
  return WriteExport(iChannel, iAddress, Element::Word, n);
}

int32_t KX81WREEDWORD(int16_t iChannel, int16_t iAddress, uint32_t n) {
  return WriteExport(iChannel, iAddress, Element::DWord, n);
}

int32_t KX81RDEEBLOCK(int16_t iChannel, int16_t iAddress, unsigned char* pBuf, const char* pFormat) {
  if (!ValidChannel(iChannel) || pBuf == nullptr || pFormat == nullptr) return BadArgument();
  CallGuard guard;
  return ReadBlock(iChannel, AddressOf(iAddress), pBuf, pFormat);
}

int32_t KX81WREEBLOCK(int16_t iChannel, int16_t iAddress, unsigned char* pBuf, const char* pFormat) {
  if (!ValidChannel(iChannel) || pBuf == nullptr || pFormat == nullptr) return BadArgument();
  CallGuard guard;
  return WriteBlock(iChannel, AddressOf(iAddress), pBuf, pFormat);
}
