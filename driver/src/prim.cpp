// The 24 per-channel binary primitives: a write is the header plus argument digits, then the
// command-status check; a read takes a value from the reply and stores it before or after
// that check, as each primitive has always done.
#include <cstring>

#include "command_status.h"
#include "gpib.h"
#include "protocol.h"
#include "return_code.h"

namespace kx81 {
namespace {

// Where a read primitive finds its value in the reply. A one-byte value is sign-extended; a
// 16-bit value arrives high byte first.
enum class Field : std::uint8_t { Byte4, Byte5, Word45 };
// When a read primitive stores its value: as soon as the reply is in (so the caller sees it
// even when the status check then fails), or only after the check passed.
enum class Store : std::uint8_t { Early, OnSuccess };

struct ReadOp {
  std::uint8_t opcode;
  std::int32_t nResponse;
  Field field;
  Store store;
};

constexpr ReadOp kRdDigType{0x0a, 6, Field::Byte5, Store::Early};
constexpr ReadOp kRdCommandSet{0x0b, 6, Field::Byte5, Store::Early};
constexpr ReadOp kRdAdcBits{0x1a, 6, Field::Byte5, Store::OnSuccess};
constexpr ReadOp kRdUncalMap{0x2f, 6, Field::Byte5, Store::Early};
constexpr ReadOp kRdDac{0x30, 6, Field::Word45, Store::OnSuccess};
constexpr ReadOp kRdSysMode{0x65, 5, Field::Byte4, Store::Early};
constexpr ReadOp kRdDebugMode{0x66, 5, Field::Byte4, Store::Early};
constexpr ReadOp kRdSysMode2{0x69, 6, Field::Byte4, Store::Early};
constexpr ReadOp kRdCcAdcBits{0x6a, 6, Field::Byte5, Store::OnSuccess};

constexpr std::uint8_t kOpRdFwRev = 0x68;
constexpr std::int32_t kFwRevResponse = 12;
constexpr std::size_t kReplyValueAt = 4;

constexpr std::uint8_t kOpTestAzro = 0x92;
constexpr std::uint8_t kOpTestAbal = 0x93;
constexpr std::uint8_t kOpSelGainByCode = 0x94;
constexpr std::uint8_t kOpSelFiltByCode = 0x95;
constexpr std::uint8_t kOpSelVexcByCode = 0x96;
constexpr std::uint8_t kOpSelIexcByCode = 0x97;
constexpr std::uint8_t kOpWrDac = 0xb0;
constexpr std::uint8_t kOpSelFeCode = 0xb1;
constexpr std::uint8_t kOpLdHwCal = 0xb2;
constexpr std::uint8_t kOpSelVcalAttnState = 0xe2;
constexpr std::uint8_t kOpSelSysMode = 0xe5;
constexpr std::uint8_t kOpSelDebugMode = 0xe6;
constexpr std::uint8_t kOpSelSysMode2 = 0xe9;

// The system mode word always goes out with bit 0x02 set and bit 0x04 clear.
constexpr std::uint16_t kSysModeForceSet = 0x02;
constexpr std::uint16_t kSysModeForceClear = 0x04;

std::int16_t Decode(Field field, const char* reply) {
  switch (field) {
    case Field::Byte4: return ReplyByte(reply, 4);
    case Field::Byte5: return ReplyByte(reply, 5);
    case Field::Word45: return ReplyWord(reply);
  }
  return 0;
}

// Sends a read's command and takes its value from the reply; no status check.
std::int32_t Transact(const ReadOp& op, std::int16_t iChannel, std::initializer_list<HexArg> args,
                      std::int16_t& value) {
  LibraryState& s = State();
  if (!ComposeCommand(s.szSend, iChannel, op.opcode, true, args)) return BadArgument();
  const std::int32_t code = GPIBSendReceive(s.szSend, s.szReceive, op.nResponse);
  if (code == 0) value = Decode(op.field, s.szReceive);
  return code;
}

std::int32_t Read(const ReadOp& op, std::int16_t iChannel, std::int16_t* out,
                  std::initializer_list<HexArg> args = {}) {
  if (!ValidChannel(iChannel) || out == nullptr) return BadArgument();
  CallGuard guard;
  std::int16_t value = 0;
  std::int32_t code = Transact(op, iChannel, args, value);
  if (code != 0) return code;
  if (op.store == Store::Early) *out = value;
  code = GetStatus(iChannel);
  if (code == 0 && op.store == Store::OnSuccess) *out = value;
  return code;
}

std::int32_t Write(std::int16_t iChannel, std::uint8_t opcode, std::initializer_list<HexArg> args = {}) {
  if (!ValidChannel(iChannel)) return BadArgument();
  CallGuard guard;
  LibraryState& s = State();
  if (!ComposeCommand(s.szSend, iChannel, opcode, false, args)) return BadArgument();
  const std::int32_t code = GPIBSend(s.szSend);
  return code != 0 ? code : GetStatus(iChannel);
}

}  // namespace
}  // namespace kx81

using namespace kx81;

int32_t KX81DOTESTABAL(int16_t iChannel) { return Write(iChannel, kOpTestAbal); }
int32_t KX81DOTESTAZRO(int16_t iChannel) { return Write(iChannel, kOpTestAzro); }
int32_t KX81LDHWCAL(int16_t iChannel, int16_t iMode) { return Write(iChannel, kOpLdHwCal, {RawByte(iMode)}); }
int32_t KX81SELFECODE(int16_t iChannel, int16_t iCode) { return Write(iChannel, kOpSelFeCode, {MaskedByte(iCode)}); }
int32_t KX81SELGAINBYCODE(int16_t iChannel, int16_t iCode) {
  return Write(iChannel, kOpSelGainByCode, {MaskedByte(iCode)});
}
int32_t KX81SELFILTBYCODE(int16_t iChannel, int16_t iCode) {
  return Write(iChannel, kOpSelFiltByCode, {MaskedByte(iCode)});
}
int32_t KX81SELVEXCBYCODE(int16_t iChannel, int16_t iCode) {
  return Write(iChannel, kOpSelVexcByCode, {MaskedByte(iCode)});
}
int32_t KX81SELIEXCBYCODE(int16_t iChannel, int16_t iCode) {
  return Write(iChannel, kOpSelIexcByCode, {MaskedByte(iCode)});
}
int32_t KX81WRDAC(int16_t iChannel, int16_t iType, int16_t iValue) {
  return Write(iChannel, kOpWrDac, {RawByte(iType), Word(static_cast<std::uint16_t>(iValue))});
}
int32_t KX81SELVCALATTNSTATE(int16_t iChannel, int16_t iMode) {
  return Write(iChannel, kOpSelVcalAttnState, {MaskedByte(iMode)});
}
int32_t KX81SELSYSMODE(int16_t iChannel, int16_t iMode) {
  const auto mode = static_cast<std::int16_t>(
      ((static_cast<std::uint16_t>(iMode) & 0xffu) & ~kSysModeForceClear) | kSysModeForceSet);
  return Write(iChannel, kOpSelSysMode, {MaskedByte(mode)});
}
int32_t KX81SELDEBUGMODE(int16_t iChannel, int16_t iMode) {
  return Write(iChannel, kOpSelDebugMode, {MaskedByte(iMode)});
}
int32_t KX81SELSYSMODE2(int16_t iChannel, int16_t iMode) {
  return Write(iChannel, kOpSelSysMode2, {MaskedByte(iMode)});
}

int32_t KX81RDCMDSTATUS(int16_t iChannel, int16_t* pStatus) {
  if (!ValidChannel(iChannel) || pStatus == nullptr) return BadArgument();
  CallGuard guard;
  return RdCmdStatus(iChannel, pStatus);
}
int32_t KX81RDCOMMANDSET(int16_t iChannel, int16_t* pCS) { return Read(kRdCommandSet, iChannel, pCS); }
int32_t KX81RDDIGTYPE(int16_t iChannel, int16_t* pDig) { return Read(kRdDigType, iChannel, pDig); }
int32_t KX81RDADCBITS(int16_t iChannel, int16_t* pBits) { return Read(kRdAdcBits, iChannel, pBits); }
int32_t KX81RDCCADCBITS(int16_t iChannel, int16_t* pBits) { return Read(kRdCcAdcBits, iChannel, pBits); }
int32_t KX81RDUNCALMAP(int16_t iChannel, int16_t* pMap) { return Read(kRdUncalMap, iChannel, pMap); }
int32_t KX81RDDAC(int16_t iChannel, int16_t iSelector, int16_t* pValue) {
  return Read(kRdDac, iChannel, pValue, {MaskedByte(iSelector)});
}
int32_t KX81RDSYSMODE(int16_t iChannel, int16_t* pMode) { return Read(kRdSysMode, iChannel, pMode); }
int32_t KX81RDDEBUGMODE(int16_t iChannel, int16_t* pMode) { return Read(kRdDebugMode, iChannel, pMode); }
int32_t KX81RDSYSMODE2(int16_t iChannel, int16_t* pMode) { return Read(kRdSysMode2, iChannel, pMode); }

int32_t KX81RDFWREV(int16_t iChannel, char* pBuf) {
  if (!ValidChannel(iChannel) || pBuf == nullptr) return BadArgument();
  CallGuard guard;
  LibraryState& s = State();
  if (!ComposeCommand(s.szSend, iChannel, kOpRdFwRev, true, {})) return BadArgument();
  const std::int32_t code = GPIBSendReceive(s.szSend, s.szReceive, kFwRevResponse);
  if (code != 0) return code;
  // The transport's zero byte at position 12 bounds the text to 8 characters.
  const char* text = s.szReceive + kReplyValueAt;
  std::memcpy(pBuf, text, std::strlen(text) + 1);
  return GetStatus(iChannel);
}
