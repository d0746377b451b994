/*
 * Derives what a card is and can do from its command set, its digitizer and its EEPROM bytes.
 * WriteOptionBytes stores option and table flags through the same address tables that HasOption
 * and TableInstalled read, so both sides stay in step. Command set 0 bypasses the EEPROM, and
 * cards that are not amplifiers report no options and no tables.
 */
#include "sim/card.h"

namespace sim {
namespace {

struct OptionBit {
  int address;
  std::uint8_t mask;
};

// Where each option flag lives in the calibration EEPROM.
constexpr std::array<OptionBit, kOptionCount> kOptionBits = {{
    {kEeOptions0to7, 0x01}, {kEeOptions0to7, 0x02}, {kEeOptions0to7, 0x04},
    {kEeOptions0to7, 0x08}, {kEeOptions0to7, 0x10}, {kEeOptions0to7, 0x20},
    {kEeOptions0to7, 0x40}, {kEeOptions0to7, 0x80}, {kEeOptions8to15, 0x01},
    {kEeOptions8to15, 0x02}, {kEeOptions8to15, 0x04}, {kEeOptions8to15, 0x08},
    {kEeOptions8to15, 0x10}, {kEeOptions8to15, 0x20}, {kEeOptions8to15, 0x40},
    {kEeOptions8to15, 0x80}, {kEeOptionsXmon, 0x01}, {kEeOptionsXmon, 0x02},
    {kEeOptionsXmonI, 0x01},
}};

// Indexed by table number minus one, in the order gain, filter, voltage, current.
constexpr std::array<int, 4> kTableInstalledBytes = {kEeGainInstalled, kEeFilterInstalled,
                                                     kEeVoltageInstalled, kEeCurrentInstalled};

// Flags that carry no option; an old-style card reports them clear.
constexpr bool UnusedOption(int option) {
  return option == 6 || option == 7 || (option >= 12 && option <= 15);
}

}  // namespace

CardKind KindOf(int commandSet) {
  switch (commandSet) {
    case 0: case 1: case 2: case 5: return CardKind::Amplifier;
    case 3: return CardKind::DigitalIo;
    case 4: return CardKind::Waveform;
    default: return CardKind::Other;
  }
}

int AdcBits(int digitizer) {
  if (digitizer == 2) return 16;
  if (digitizer == 3) return 8;
  return 12;
}

int CcAdcBits(int digitizer) { return digitizer == 1 ? 12 : 0; }

// Digitizer 4 has 12 bits but left-justified codes, so its full scale is 2048 * 16 = 32768, as for
// 16 bits.
double FullScale(int digitizer) { return (digitizer == 2 || digitizer == 4) ? 32768.0 : 2048.0; }

bool HasOption(const Card& card, int option) {
  // The range test also guards the kOptionBits index below.
  if (option < 0 || option >= kOptionCount || card.kind() != CardKind::Amplifier) return false;
  if (card.commandSet == 0) return !UnusedOption(option);
  const OptionBit& bit = kOptionBits[static_cast<std::size_t>(option)];
  return (card.eeprom[static_cast<std::size_t>(bit.address)] & bit.mask) != 0;
}

bool TableInstalled(const Card& card, Table t) {
  if (card.kind() != CardKind::Amplifier) return false;
  // The resistor table has no installed byte, so it must return before the lookup.
  if (t == Table::Resistors || card.commandSet == 0) return true;
  const int address = kTableInstalledBytes[static_cast<std::size_t>(t) - 1];
  return card.eeprom[static_cast<std::size_t>(address)] != 0;
}

void WriteOptionBytes(Card& card, const std::array<bool, kOptionCount>& options,
                      const std::array<bool, 4>& tablesInstalled) {
  // All bytes are cleared first because options share them and an erased byte would read as all
  // set. Options 0 and 3 together then give 0x01 | 0x08 = 0x09.
  for (const OptionBit& bit : kOptionBits) card.eeprom[static_cast<std::size_t>(bit.address)] = 0;
  for (std::size_t k = 0; k < kOptionBits.size(); ++k) {
    if (options[k]) card.eeprom[static_cast<std::size_t>(kOptionBits[k].address)] |= kOptionBits[k].mask;
  }
  for (std::size_t t = 0; t < kTableInstalledBytes.size(); ++t) {
    // Any nonzero byte reads as installed, so a missing table needs an explicit 0.
    card.eeprom[static_cast<std::size_t>(kTableInstalledBytes[t])] = tablesInstalled[t] ? 1 : 0;
  }
}

}  // namespace sim
