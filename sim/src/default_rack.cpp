/*
 * Builds the rack the simulator starts from: five amplifiers that differ in command set,
 * digitizer, options and tables, and two cards with little more than an identity. MakeAmplifier
 * prepares the EEPROM, the value tables and a start setting; the function for each card then
 * overwrites what differs. These settings are assigned directly, without the checks of the command
 * operations, so each value has to fit the card's own tables and options.
 */
#include "sim/default_rack.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::uint8_t kErased = 0xFF;

// The tables ascend, and MakeAmplifier relies on that when it takes the first or last entry as a
// start value.
const std::vector<double> kGains = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
const std::vector<double> kFilters = {10, 100, 1000, 10000, 100000};
const std::vector<double> kVoltages = {0.5, 1, 2, 2.5, 5, 10};
const std::vector<double> kCurrents = {0.1, 0.2, 0.5, 1, 2, 5, 10};
// R1, R2, S1, S2 and the bridge completion resistor; -1 marks a resistor not fitted.
const std::vector<double> kResistors = {59000, 118000, 100000, 200000, 350};

void Identity(Card& c, const char* serial, const char* model, const char* firmware) {
  c.serial = serial;
  c.model = model;
  c.firmware = firmware;
}

}  // namespace

Card MakeAmplifier(int commandSet, int digitizer, std::initializer_list<int> options,
                   const std::array<bool, 4>& tablesInstalled) {
  std::array<bool, kOptionCount> flags{};
  // Option numbers index the flags unchecked and must lie between 0 and kOptionCount - 1.
  for (int o : options) flags[static_cast<std::size_t>(o)] = true;
  return MakeAmplifier(commandSet, digitizer, flags, tablesInstalled);
}

Card MakeAmplifier(int commandSet, int digitizer, const std::array<bool, kOptionCount>& flags,
                   const std::array<bool, 4>& tablesInstalled) {
  Card c;
  c.commandSet = commandSet;
  c.digitizer = digitizer;
  // The fill has to come before WriteOptionBytes, or it would wipe out the flags and make every
  // option read as present.
  c.eeprom.fill(kErased);
  WriteOptionBytes(c, flags, tablesInstalled);
  // The trim records start at zero, so loading one does not pick up erased bytes.
  std::fill_n(c.eeprom.begin() + kEeTrimRecords, kEeTrimRecordSize * kEeTrimRecordCount, 0);
  AmplifierState amp;
  amp.table(Table::Gain).values = kGains;
  amp.table(Table::Filter).values = kFilters;
  amp.table(Table::Voltage).values = kVoltages;
  amp.table(Table::Current).values = kCurrents;
  amp.table(Table::Resistors).values = kResistors;
  for (int r = 0; r < 4; ++r) {
    // Relies on the options for R1, R2, S1 and S2 being numbered consecutively from kOptRcal1. The
    // fifth entry, the completion resistor, has no option and is kept.
    if (!flags[static_cast<std::size_t>(kOptRcal1 + r)]) amp.table(Table::Resistors).values[static_cast<std::size_t>(r)] = -1;
  }
  // Starts at gain 1, the widest filter (100000) and the lowest excitation (0.5 and 0.1).
  amp.gain = kGains.front();
  amp.filter = kFilters.back();
  amp.voltage = kVoltages.front();
  amp.current = kCurrents.front();
  c.amp = amp;
  return c;
}

// Sets up no amplifier state, so it suits only command sets that KindOf does not map to an
// amplifier.
Card MakeOtherCard(int commandSet, int digitizer) {
  Card c;
  c.commandSet = commandSet;
  c.digitizer = digitizer;
  c.eeprom.fill(kErased);
  return c;
}

namespace {

constexpr std::array<bool, 4> kAllTables = {true, true, true, true};
// The order is gain, filter, voltage, current, as in kTableInstalledBytes.
constexpr std::array<bool, 4> kNoCurrentTable = {true, true, true, false};

// 8120/8130 with every option, 12-bit right-justified, bridge excited at 5 V.
Card FullOptionCard() {
  Card c = MakeAmplifier(1, 0, {kOptBalance, kOptInternalAutoZero, kOptExternalAutoZero, kOptZcal,
                                kOptRemoteSense, kOptVcal, kOptRcal1, kOptRcal2, kOptShunt1,
                                kOptShunt2, kOptXmonV, kOptXmonExternal, kOptXmonI}, kAllTables);
  // Model and firmware are padded with blanks to eight characters, the width of an identity reply.
  Identity(c, "K1300417", "8130-01 ", "V2.14   ");
  c.amp->gain = 100;
  c.amp->filter = 1000;
  c.amp->voltage = 5;
  c.amp->opMode = kOpExcitation | kOpBalance | kOpRemoteSense;
  return c;
}

// 8110, 16-bit, only external auto-zero and no balance.
Card ExternalZeroCard() {
  // kOptRcal1 is the only resistor option given, so R1 keeps 59000 and R2, S1 and S2 become -1.
  Card c = MakeAmplifier(2, 2, {kOptExternalAutoZero, kOptVcal, kOptRcal1, kOptXmonV}, kNoCurrentTable);
  Identity(c, "K1100932", "8110-A  ", "V3.01   ");
  c.amp->gain = 10;
  c.amp->voltage = 10;
  c.amp->opMode = kOpExcitation | kOpExternalAutoZero;
  c.amp->signal.unbalanceMvPerV = -0.25;
  return c;
}

// 8112, 12-bit left-justified, no current excitation, auto-zero enabled.
Card NoCurrentCard() {
  // Without the two Rcal options R1 and R2 are marked -1, while S1 and S2 keep 100000 and 200000.
  Card c = MakeAmplifier(5, 4, {kOptBalance, kOptInternalAutoZero, kOptZcal, kOptRemoteSense, kOptVcal,
                                kOptShunt1, kOptShunt2, kOptXmonV}, kNoCurrentTable);
  Identity(c, "K1120058", "8112    ", "V1.07   ");
  c.amp->gain = 200;
  c.amp->voltage = 2.5;
  c.amp->opMode = kOpExcitation | kOpAutoZero;
  return c;
}

// Old-style 8120 (options in hardware), channel-control digitizer, current excited.
Card OldStyleCard() {
  Card c = MakeAmplifier(0, 1, {}, kAllTables);
  Identity(c, "J0899311", "8120    ", "V1.02   ");
  c.amp->table(Table::Gain).values = {1, 10, 100, 1000};
  // The empty option list made MakeAmplifier mark four resistors as not fitted. Command set 0
  // reports those options as present whatever the EEPROM holds, so the full table is put back to
  // agree with that.
  c.amp->table(Table::Resistors).values = kResistors;
  c.amp->gain = 10;
  c.amp->current = 1;
  c.amp->opMode = kOpExcitation | kOpCurrentExcitation;
  return c;
}

// 8120/8130, 16-bit, shunt calibrations and current monitor only.
Card ShuntOnlyCard() {
  Card c = MakeAmplifier(1, 2, {kOptInternalAutoZero, kOptShunt1, kOptShunt2, kOptXmonI}, kAllTables);
  Identity(c, "K1300588", "8130-02 ", "V2.14   ");
  c.amp->table(Table::Filter).values = {10, 30, 100, 300, 1000, 3000, 10000, 30000};
  // Needed after the table change: the start value of 100000 is not an entry of the new table,
  // which ends at 30000.
  c.amp->filter = 100;
  c.amp->gain = 1000;
  return c;
}

Card IdentityCard(int commandSet, const char* serial, const char* model, const char* firmware) {
  // Digitizer 3 makes AdcBits report 8 bits for these cards.
  Card c = MakeOtherCard(commandSet, 3);
  Identity(c, serial, model, firmware);
  return c;
}

}  // namespace

RackConfig DefaultRack() {
  RackConfig rack;
  // Slots not assigned here keep the state RackConfig gives them. The mix covers command sets 0 to
  // 5, and slot 17 lies beyond the first two bytes of the configuration bitmap.
  rack.cards[1] = FullOptionCard();
  rack.cards[3] = ExternalZeroCard();
  rack.cards[4] = NoCurrentCard();
  rack.cards[6] = OldStyleCard();
  rack.cards[9] = IdentityCard(3, "K1400215", "8140    ", "V1.30   ");
  rack.cards[12] = IdentityCard(4, "K1450077", "8145    ", "V1.11   ");
  rack.cards[17] = ShuntOnlyCard();  // high part 1 in the binary header
  return rack;
}

}  // namespace sim
