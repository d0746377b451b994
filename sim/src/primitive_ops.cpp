// Per-card primitives: identity and mode bytes, the trim DACs, settings by code, the built-in
// zeroing tests and the calibration EEPROM. Multi-byte EEPROM values travel in address order:
// the instrument stores the digits of a write at ascending addresses (most significant byte
// first) and returns a read's bytes from the lowest address up.
#include "primitive_ops.h"

#include <cstdlib>
#include <string>

#include "amplifier.h"

namespace sim {
namespace {

unsigned long Hex(std::string_view digits) {
  const std::string copy(digits);
  return std::strtoul(copy.c_str(), nullptr, 16);
}

void PutWord(PrimitiveCall& c, unsigned value) {
  c.value[0] = static_cast<std::uint8_t>(value >> 8);  // high byte first
  c.value[1] = static_cast<std::uint8_t>(value & 0xFF);
}

std::uint16_t WordOf(const OpResult& r) {
  if (r.status & kStatusInvalidParameter) return kCmdBadArgument;
  if (r.status & kStatusExcitation) return kCmdExcitationFault;
  if (r.status & kStatusAutoZero) return kCmdTestFailed;
  return kCmdOk;
}

std::uint16_t RunOp(PrimitiveCall& c, const OpResult& r) {
  c.busy = c.session.fromOp(r).busy;
  return WordOf(r);
}

// EEPROM address in the first four digits; false when `size` bytes from there do not fit.
bool EeAddress(const PrimitiveCall& c, int size, std::size_t& address) {
  address = Hex(c.digits.substr(0, 4));
  return address + static_cast<std::size_t>(size) <= kEepromSize;
}

std::uint16_t EeRead(PrimitiveCall& c, int size) {
  std::size_t a = 0;
  if (!EeAddress(c, size, a)) return kCmdEepromAddress;
  for (int i = 0; i < size; ++i) c.value[static_cast<std::size_t>(i)] = c.card.eeprom[a + static_cast<std::size_t>(i)];
  return kCmdOk;
}

std::uint16_t EeWrite(PrimitiveCall& c, int size) {
  std::size_t a = 0;
  if (!EeAddress(c, size, a)) return kCmdEepromAddress;
  for (int i = 0; i < size; ++i) {
    c.card.eeprom[a + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(Hex(c.digits.substr(4 + 2 * static_cast<std::size_t>(i), 2)));
  }
  return kCmdOk;
}

std::uint16_t ReadStatus(PrimitiveCall& c) { PutWord(c, c.card.commandStatus); return c.card.commandStatus; }
std::uint16_t ReadDigitizer(PrimitiveCall& c) { PutWord(c, static_cast<unsigned>(c.card.digitizer) & 0xFF); return kCmdOk; }
std::uint16_t ReadCommandSet(PrimitiveCall& c) { PutWord(c, static_cast<unsigned>(c.card.commandSet) & 0xFF); return kCmdOk; }
std::uint16_t ReadAdcBits(PrimitiveCall& c) { PutWord(c, static_cast<unsigned>(AdcBits(c.card.digitizer))); return kCmdOk; }
std::uint16_t ReadCcAdcBits(PrimitiveCall& c) { PutWord(c, static_cast<unsigned>(CcAdcBits(c.card.digitizer))); return kCmdOk; }
std::uint16_t ReadUncalMap(PrimitiveCall& c) { PutWord(c, c.card.uncalMap); return kCmdOk; }
std::uint16_t ReadSysMode(PrimitiveCall& c) { c.value[0] = c.card.sysMode; return kCmdOk; }
std::uint16_t ReadDebugMode(PrimitiveCall& c) { c.value[0] = c.card.debugMode; return kCmdOk; }
std::uint16_t ReadSysMode2(PrimitiveCall& c) { c.value[0] = c.card.sysMode2; return kCmdOk; }

std::uint16_t ReadFirmware(PrimitiveCall& c) {
  for (std::size_t i = 0; i < 8; ++i) c.value[i] = i < c.card.firmware.size() ? static_cast<std::uint8_t>(c.card.firmware[i]) : 0;
  return kCmdOk;
}

std::uint16_t ReadDac(PrimitiveCall& c) {
  const auto row = DacRow(c.card, static_cast<int>(Hex(c.digits)));
  if (!row) return kCmdBadSelector;
  PutWord(c, static_cast<unsigned>(c.card.amp->dacs[static_cast<int>(*row)]) & 0xFFFF);
  return kCmdOk;
}

std::uint16_t WriteDacValue(PrimitiveCall& c) {
  // Selector digits, then the value as four digits of a 16-bit two's complement word.
  const std::string_view selector = c.digits.substr(0, c.digits.size() - 4);
  const auto row = DacRow(c.card, static_cast<int>(Hex(selector)));
  if (!row) return kCmdBadSelector;
  const auto value = static_cast<std::int16_t>(Hex(c.digits.substr(c.digits.size() - 4)));
  return WriteDac(c.card, *row, value) ? kCmdOk : kCmdBadArgument;
}

template <Table T>
std::uint16_t SelectByCode(PrimitiveCall& c) {
  return RunOp(c, SelectEntry(c.card, T, static_cast<int>(Hex(c.digits))));
}

std::uint16_t SelectFrontEnd(PrimitiveCall& c) {
  const auto code = Hex(c.digits);
  if (code >= kInputModeCount) return kCmdBadArgument;
  return RunOp(c, SetInput(c.card, static_cast<InputMode>(code)));
}

std::uint16_t SelectAttenuator(PrimitiveCall& c) {
  return RunOp(c, SetAttenuator(c.card, static_cast<int>(Hex(c.digits))));
}

std::uint16_t LoadHwCal(PrimitiveCall& c) {
  const auto record = Hex(c.digits);
  return record < kEeTrimRecordCount && LoadTrimRecord(c.card, static_cast<int>(record)) ? kCmdOk : kCmdBadArgument;
}

std::uint16_t TestAutoZero(PrimitiveCall& c) { return RunOp(c, AutoZero(c.card)); }
std::uint16_t TestBalance(PrimitiveCall& c) { return RunOp(c, Balance(c.card)); }

std::uint16_t WriteSysMode(PrimitiveCall& c) { c.card.sysMode = static_cast<std::uint8_t>(Hex(c.digits)); return kCmdOk; }
std::uint16_t WriteDebugMode(PrimitiveCall& c) { c.card.debugMode = static_cast<std::uint8_t>(Hex(c.digits)); return kCmdOk; }
std::uint16_t WriteSysMode2(PrimitiveCall& c) { c.card.sysMode2 = static_cast<std::uint8_t>(Hex(c.digits)); return kCmdOk; }

std::uint16_t EeReadByte(PrimitiveCall& c) { return EeRead(c, 1); }
std::uint16_t EeReadWord(PrimitiveCall& c) { return EeRead(c, 2); }
std::uint16_t EeReadDWord(PrimitiveCall& c) { return EeRead(c, 4); }
std::uint16_t EeWriteByte(PrimitiveCall& c) { return EeWrite(c, 1); }
std::uint16_t EeWriteWord(PrimitiveCall& c) { return EeWrite(c, 2); }
std::uint16_t EeWriteDWord(PrimitiveCall& c) { return EeWrite(c, 4); }

// Opcodes below 0x80 read (a reply follows), those from 0x80 write.
constexpr auto kPrimitives = std::to_array<Primitive>({
    {0x00, false, 0, 0, 6, ReadStatus},
    {0x0a, false, 0, 0, 6, ReadDigitizer},
    {0x0b, false, 0, 0, 6, ReadCommandSet},
    {0x1a, false, 0, 0, 6, ReadAdcBits},
    {0x20, false, 4, 4, 5, EeReadByte},
    {0x21, false, 4, 4, 6, EeReadWord},
    {0x22, false, 4, 4, 8, EeReadDWord},
    {0x2f, false, 0, 0, 6, ReadUncalMap},
    {0x30, true, 2, 2, 6, ReadDac},
    {0x65, false, 0, 0, 5, ReadSysMode},
    {0x66, false, 0, 0, 5, ReadDebugMode},
    {0x68, false, 0, 0, 12, ReadFirmware},
    {0x69, false, 0, 0, 6, ReadSysMode2},
    {0x6a, false, 0, 0, 6, ReadCcAdcBits},
    {0x92, true, 0, 0, 0, TestAutoZero},
    {0x93, true, 0, 0, 0, TestBalance},
    {0x94, true, 2, 2, 0, SelectByCode<Table::Gain>},
    {0x95, true, 2, 2, 0, SelectByCode<Table::Filter>},
    {0x96, true, 2, 2, 0, SelectByCode<Table::Voltage>},
    {0x97, true, 2, 2, 0, SelectByCode<Table::Current>},
    {0xa0, false, 6, 6, 0, EeWriteByte},
    {0xa1, false, 8, 8, 0, EeWriteWord},
    {0xa2, false, 12, 12, 0, EeWriteDWord},
    {0xb0, true, 6, 8, 0, WriteDacValue},
    {0xb1, true, 2, 2, 0, SelectFrontEnd},
    {0xb2, true, 2, 4, 0, LoadHwCal},
    {0xe2, true, 2, 2, 0, SelectAttenuator},
    {0xe5, false, 2, 2, 0, WriteSysMode},
    {0xe6, false, 2, 2, 0, WriteDebugMode},
    {0xe9, false, 2, 2, 0, WriteSysMode2},
});

}  // namespace

const Primitive* FindPrimitive(int opcode) {
  for (const Primitive& p : kPrimitives) {
    if (p.opcode == opcode) return &p;
  }
  return nullptr;
}

}  // namespace sim
