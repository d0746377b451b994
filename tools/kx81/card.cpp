#include "card.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "kx81cal.h"
#include "output.h"
#include "return_code.h"

namespace kx81tool {
namespace {

constexpr int kSlotCount = 128;
constexpr std::size_t kConfigBytes = 32;  // bytes 0..15: occupied slots, bit k of byte j = slot 8j+k

// An option bit in the card's EEPROM.
struct OptionBit {
  const char* name;
  int address;
  unsigned mask;
};

constexpr std::array kOptionBits{
    OptionBit{"balance", 0x13A, 0x01},      OptionBit{"internalAutoZero", 0x13A, 0x02},
    OptionBit{"externalAutoZero", 0x13A, 0x04}, OptionBit{"zcal", 0x13A, 0x08},
    OptionBit{"remoteSense", 0x13A, 0x10},  OptionBit{"vcal", 0x13A, 0x20},
    OptionBit{"option6", 0x13A, 0x40},      OptionBit{"option7", 0x13A, 0x80},
    OptionBit{"rcal1", 0x139, 0x01},        OptionBit{"rcal2", 0x139, 0x02},
    OptionBit{"shunt1", 0x139, 0x04},       OptionBit{"shunt2", 0x139, 0x08},
    OptionBit{"option12", 0x139, 0x10},     OptionBit{"option13", 0x139, 0x20},
    OptionBit{"option14", 0x139, 0x40},     OptionBit{"option15", 0x139, 0x80},
    OptionBit{"xmonV", 0x1E5, 0x01},        OptionBit{"xmonExternalV", 0x1E5, 0x02},
    OptionBit{"xmonI", 0x1F1, 0x01},
};

// A table is fitted when its EEPROM byte is not 0.
struct TableByte {
  const char* name;
  int address;
  Table table;
};

constexpr std::array kTableBytes{
    TableByte{"gainTable", 0xC4, Table::Gain},
    TableByte{"filterTable", 0x114, Table::Filter},
    TableByte{"voltageExcitation", 0x18C, Table::Voltage},
    TableByte{"currentExcitation", 0x1D8, Table::Current},
};

// Spare option bits: read and kept, nothing on the card depends on them.
bool Spare(std::string_view name) { return name.starts_with("option"); }

unsigned ReadEeByte(int slot, int address) {
  std::uint16_t value = 0;
  Check(kx81RdEeByte(static_cast<std::int16_t>(slot), static_cast<std::int16_t>(address), &value),
        "reading option byte " + HexAddress(address) + " of slot " + std::to_string(slot));
  return value & 0xFFu;
}

}  // namespace

void SelectSlot(int slot) {
  const std::int32_t code = kx81SelectChannel(static_cast<std::int16_t>(slot));
  if (kx81ResultOf(code) == KX81_INSTRUMENT_ERROR && kx81StatusOf(code) == KX81_STB_INVALID_PARAMETER) {
    throw Failure("slot " + std::to_string(slot) + " holds no card (the instrument refused to select it)", code);
  }
  Check(code, "selecting slot " + std::to_string(slot));
}

CardKind CardIdentity::kind() const {
  switch (commandSet) {
    case 0: case 1: case 2: case 5: return CardKind::Amplifier;
    case 3: return CardKind::DigitalIo;
    case 4: return CardKind::Waveform;
    default: return CardKind::Unknown;
  }
}

bool CardOptions::has(const std::string& name) const {
  return std::find(fitted.begin(), fitted.end(), name) != fitted.end();
}

bool CardOptions::hasTable(Table t) const {
  for (const TableByte& b : kTableBytes) {
    if (b.table == t) return has(b.name);
  }
  return false;
}

std::string CardOptions::summary() const {
  const bool all = std::all_of(kOptionBits.begin(), kOptionBits.end(),
                               [this](const OptionBit& o) { return Spare(o.name) || has(o.name); }) &&
                   std::all_of(kTableBytes.begin(), kTableBytes.end(), [this](const TableByte& t) { return has(t.name); });
  if (all) return "all";
  std::string text;
  for (const std::string& name : fitted) text += (text.empty() ? "" : ",") + name;
  return text.empty() ? "-" : text;
}

std::vector<int> PresentSlots() {
  std::array<std::int16_t, kConfigBytes / 2> words{};
  Check(kx81RdSysConfig(words.data()), "reading the system configuration (kx81RdSysConfig)");
  std::array<std::uint8_t, kConfigBytes> bytes{};
  std::memcpy(bytes.data(), words.data(), bytes.size());
  std::vector<int> slots;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (bytes[static_cast<std::size_t>(slot / 8)] & (1u << (slot % 8))) slots.push_back(slot);
  }
  return slots;
}

CardIdentity ReadIdentity(const BusAddress& bus, int slot) {
  CardIdentity card;
  card.slot = slot;
  const auto ch = static_cast<std::int16_t>(slot);
  const std::string where = " of slot " + std::to_string(slot);
  SelectSlot(slot);
  char text[16] = {};
  Check(kx81RdSerialNumber(text), "reading the serial number" + where);
  card.serial = Trim(text);
  card.model = Trim(QueryOrThrow(bus, "Q56", 8));
  std::int16_t value = 0;
  Check(kx81RdCommandSet(ch, &value), "reading the command set" + where);
  card.commandSet = value;
  Check(kx81RdDigType(ch, &value), "reading the digitizer type" + where);
  card.digitizer = value;
  char firmware[16] = {};
  Check(kx81RdFwRev(ch, firmware), "reading the firmware revision" + where);
  card.firmware = Trim(firmware);
  return card;
}

CardOptions ReadOptions(const CardIdentity& card) {
  CardOptions options;
  if (card.kind() != CardKind::Amplifier) return options;
  if (card.commandSet == 0) {
    options.inHardware = true;
    for (const TableByte& t : kTableBytes) options.fitted.emplace_back(t.name);
    for (const OptionBit& o : kOptionBits) {
      if (!Spare(o.name)) options.fitted.emplace_back(o.name);
    }
    return options;
  }
  for (const TableByte& t : kTableBytes) {
    if (ReadEeByte(card.slot, t.address) != 0) options.fitted.emplace_back(t.name);
  }
  int lastAddress = -1;
  unsigned byte = 0;
  for (const OptionBit& o : kOptionBits) {
    if (o.address != lastAddress) byte = ReadEeByte(card.slot, lastAddress = o.address);
    if (byte & o.mask) options.fitted.emplace_back(o.name);
  }
  return options;
}

const char* KindText(CardKind kind) {
  switch (kind) {
    case CardKind::Amplifier: return "amplifier";
    case CardKind::DigitalIo: return "digital i/o";
    case CardKind::Waveform: return "waveform";
    case CardKind::Unknown: break;
  }
  return "unknown";
}

std::string CommandSetText(int commandSet) {
  static constexpr std::array<const char*, 6> kNames{"8120/8130, old style", "8120/8130", "8110", "8140", "8145", "8112"};
  if (commandSet < 0 || commandSet >= static_cast<int>(kNames.size())) return "unknown";
  return kNames[static_cast<std::size_t>(commandSet)];
}

std::string DigitizerText(int digitizer) {
  static constexpr std::array<const char*, 5> kNames{"12-bit, right", "channel ctrl", "16-bit", "8140/8145",
                                                      "12-bit, left"};
  if (digitizer < 0 || digitizer >= static_cast<int>(kNames.size())) return {};
  return kNames[static_cast<std::size_t>(digitizer)];
}

int FullScaleCounts(int digitizer) {
  switch (digitizer) {
    case 0: case 1: return 2048;
    case 2: case 4: return 32768;
    default: return 0;
  }
}

nlohmann::json ToJson(const CardIdentity& card) {
  return {{"slot", card.slot},           {"kind", KindText(card.kind())}, {"model", card.model},
          {"serial", card.serial},       {"commandSet", card.commandSet}, {"digitizer", card.digitizer},
          {"firmware", card.firmware}};
}

}  // namespace kx81tool
