#include "amplifier.h"

#include <algorithm>
#include <cmath>

#include "signal_model.h"

namespace sim {
namespace {

// The variable gain is set in steps of 1/1024 octave, so a typed gain comes back rounded.
constexpr double kGainStepsPerOctave = 1024.0;
constexpr double kMaxResistorOhms = 9999999.0;
constexpr int kDacLimit = 4095;

struct DacSelector {
  int selector;
  Dac row;
};
constexpr std::array<DacSelector, kDacCount> kDacSelectors = {
    {{3, Dac::Fine}, {11, Dac::Coarse}, {4, Dac::Digital}, {5, Dac::Balance}}};

// Option needed for each input mode, in "C2" code order (-1: always there).
constexpr std::array<int, kInputModeCount> kInputOptions = {
    -1, kOptVcal, kOptRcal1, kOptRcal2, kOptShunt1, kOptShunt2, kOptXmonV, kOptXmonI, kOptXmonExternal};

void Merge(OpResult& into, const OpResult& from) {
  into.status |= from.status;
  into.autoZeroRan = into.autoZeroRan || from.autoZeroRan;
  into.balanceRan = into.balanceRan || from.balanceRan;
}

// A gain, filter or input change re-zeroes the channel while auto-zero is enabled.
OpResult AfterChange(Card& card, OpResult r) {
  if (card.amp->opMode & kOpAutoZero) Merge(r, AutoZero(card));
  return r;
}

std::uint8_t ExcitationCheck(const Card& card) {
  const AmplifierState& amp = *card.amp;
  return ((amp.opMode & kOpExcitation) && amp.excitationFault) ? kStatusExcitation : 0;
}

bool AutoZeroAllowed(const Card& card, std::uint8_t mode) {
  if ((mode & kOpAutoZero) == 0) return true;
  return HasOption(card, (mode & kOpExternalAutoZero) ? kOptExternalAutoZero : kOptInternalAutoZero);
}

// Bits that "C1" may only switch on where the card has the option.
bool SwitchOnAllowed(const Card& card, std::uint8_t bit) {
  switch (bit) {
    case kOpBalance: return HasOption(card, kOptBalance);
    case kOpZcal: return HasOption(card, kOptZcal);
    case kOpRemoteSense: return HasOption(card, kOptRemoteSense);
    case kOpExternalAutoZero: return HasOption(card, kOptExternalAutoZero);
    case kOpExcitation: return TableInstalled(card, Table::Voltage) || TableInstalled(card, Table::Current);
    default: return true;
  }
}

int DacMinimum(Dac row) { return row == Dac::Balance ? 0 : -kDacLimit; }

}  // namespace

std::optional<int> FindEntry(const ValueTable& table, double value) {
  for (std::size_t i = 0; i < table.values.size(); ++i) {
    const double e = table.values[i];
    // The library writes four truncated decimals of a single, so allow for that.
    if (std::fabs(value - e) <= std::max(1.5e-4, 2e-6 * std::fabs(e))) return static_cast<int>(i);
  }
  return std::nullopt;
}

OpResult SelectEntry(Card& card, Table t, int index) {
  AmplifierState& amp = *card.amp;
  const auto& values = amp.table(t).values;
  if (!TableInstalled(card, t) || index < 0 || static_cast<std::size_t>(index) >= values.size())
    return {kStatusInvalidParameter};
  const double v = values[static_cast<std::size_t>(index)];
  switch (t) {
    case Table::Gain:
      amp.gain = v;
      amp.variableGain = false;
      return AfterChange(card, {});
    case Table::Filter:
      amp.filter = v;
      return AfterChange(card, {});
    case Table::Voltage:
      amp.voltage = v;
      amp.opMode &= static_cast<std::uint8_t>(~kOpCurrentExcitation);
      return {ExcitationCheck(card)};
    case Table::Current:
      amp.current = v;
      amp.opMode |= kOpCurrentExcitation;
      return {ExcitationCheck(card)};
    case Table::Resistors: break;
  }
  return {kStatusInvalidParameter};
}

OpResult SetVariableGain(Card& card, double gain) {
  AmplifierState& amp = *card.amp;
  const auto& values = amp.table(Table::Gain).values;
  if (!TableInstalled(card, Table::Gain) || values.empty() || !(gain >= values.front()) ||
      !(gain <= values.back()))
    return {kStatusInvalidParameter};
  const double steps = std::round(std::log2(gain) * kGainStepsPerOctave);
  amp.gain = std::clamp(std::exp2(steps / kGainStepsPerOctave), values.front(), values.back());
  amp.variableGain = true;
  return AfterChange(card, {});
}

OpResult StepGain(Card& card, int direction) {
  AmplifierState& amp = *card.amp;
  const auto& values = amp.table(Table::Gain).values;
  if (!TableInstalled(card, Table::Gain) || values.empty()) return {kStatusInvalidParameter};
  // The next entry above, or the last one below, the present (table or variable) gain.
  const auto first = values.begin();
  if (direction > 0) {
    const auto it = std::upper_bound(first, values.end(), amp.gain);
    if (it == values.end()) return {};
    return SelectEntry(card, Table::Gain, static_cast<int>(it - first));
  }
  const auto it = std::lower_bound(first, values.end(), amp.gain);
  if (it == first) return {};
  return SelectEntry(card, Table::Gain, static_cast<int>(it - first) - 1);
}

bool InputFitted(const Card& card, InputMode mode) {
  const int option = kInputOptions[static_cast<std::size_t>(mode)];
  return option < 0 || HasOption(card, option);
}

OpResult SetInput(Card& card, InputMode mode) {
  if (!InputFitted(card, mode)) return {kStatusInvalidParameter};
  card.amp->input = mode;
  return AfterChange(card, {});
}

OpResult SetSwitches(Card& card, Switches sw) {
  AmplifierState& amp = *card.amp;
  const std::uint8_t before = amp.opMode;
  const std::uint8_t after = static_cast<std::uint8_t>((before | sw.set) & ~sw.clear);
  for (std::uint8_t bit = 1; bit != 0; bit = static_cast<std::uint8_t>(bit << 1)) {
    if ((sw.set & bit) && !(before & bit) && !SwitchOnAllowed(card, bit)) return {kStatusInvalidParameter};
  }
  if (!AutoZeroAllowed(card, after)) return {kStatusInvalidParameter};
  amp.opMode = after;
  OpResult r;
  if ((after & kOpExcitation) && !(before & kOpExcitation)) r.status |= ExcitationCheck(card);
  const bool zeroModeChanged = ((before ^ after) & (kOpAutoZero | kOpExternalAutoZero)) != 0;
  if ((after & kOpAutoZero) && zeroModeChanged) Merge(r, AutoZero(card));
  return r;
}

OpResult SetAttenuator(Card& card, int state) {
  if (!HasOption(card, kOptVcal) || state < 0 || state >= static_cast<int>(kAttenuatorSteps.size()))
    return {kStatusInvalidParameter};
  card.amp->attenuator = state;
  return {};
}

OpResult SetResistor(Card& card, int which, std::optional<double> ohms) {
  auto& values = card.amp->table(Table::Resistors).values;
  if (which < 0 || which > 3 || !HasOption(card, kOptRcal1 + which) ||
      static_cast<std::size_t>(which) >= values.size())
    return {kStatusInvalidParameter};
  if (ohms && !(*ohms >= 0.0 && *ohms <= kMaxResistorOhms)) return {kStatusInvalidParameter};
  values[static_cast<std::size_t>(which)] = ohms.value_or(-1.0);
  return {};
}

OpResult Balance(Card& card) {
  AmplifierState& amp = *card.amp;
  if (!HasOption(card, kOptBalance) || !(amp.opMode & kOpBalance)) return {kStatusInvalidParameter};
  OpResult r{0, false, true};
  if (BridgeVolts(amp) == 0.0 || amp.excitationFault) {
    r.status = kStatusExcitation;  // nothing to balance without a driven bridge
    return r;
  }
  const long wanted = kBalanceDacCentre + std::lround(RawBridgeMvPerV(amp, amp.sampleIndex) / kBalanceStepMvPerV);
  const long clamped = std::clamp(wanted, 0L, static_cast<long>(kDacLimit));
  if (clamped != wanted) r.status |= kStatusAutoZero;  // the bridge is beyond the balance range
  amp.dacs[static_cast<int>(Dac::Balance)] = static_cast<int>(clamped);
  return r;
}

OpResult AutoZero(Card& card) {
  AmplifierState& amp = *card.amp;
  const bool external = (amp.opMode & kOpExternalAutoZero) != 0;
  if (!HasOption(card, external ? kOptExternalAutoZero : kOptInternalAutoZero)) return {kStatusInvalidParameter};
  OpResult r{0, true, false};
  const double needed = IdealCounts(card, amp.sampleIndex, !external, false);
  const double limit = kAutoZeroRange * FullScale(card.digitizer);
  amp.autoZeroCounts = std::clamp(needed, -limit, limit);
  if (std::fabs(needed) > limit) r.status = kStatusAutoZero;
  return r;
}

void ResetCalibration(Card& card) {
  AmplifierState& amp = *card.amp;
  amp.dacs = {0, 0, 0, kBalanceDacCentre};
  amp.autoZeroCounts = 0.0;
  amp.attenuator = 0;
}

std::optional<Dac> DacRow(const Card& card, int selector) {
  for (const DacSelector& d : kDacSelectors) {
    if (d.selector != selector) continue;
    const int cs = card.commandSet;
    if (d.row == Dac::Coarse && (cs == 0 || cs == 1 || cs == 5)) return std::nullopt;
    if (d.row == Dac::Digital && cs == 5) return std::nullopt;
    if (d.row == Dac::Balance && !HasOption(card, kOptBalance)) return std::nullopt;
    return d.row;
  }
  return std::nullopt;
}

bool WriteDac(Card& card, Dac row, int value) {
  if (value < DacMinimum(row) || value > kDacLimit) return false;
  card.amp->dacs[static_cast<int>(row)] = value;
  return true;
}

bool LoadTrimRecord(Card& card, int record) {
  if (record < 0 || record >= kEeTrimRecordCount) return false;
  std::array<int, kDacCount> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t a = static_cast<std::size_t>(kEeTrimRecords + record * kEeTrimRecordSize) + 2 * i;
    values[i] = static_cast<std::int16_t>((card.eeprom[a] << 8) | card.eeprom[a + 1]);
    const Dac row = kDacSelectors[i].row;
    if (DacRow(card, kDacSelectors[i].selector) && (values[i] < DacMinimum(row) || values[i] > kDacLimit))
      return false;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (DacRow(card, kDacSelectors[i].selector)) card.amp->dacs[i] = values[i];
  }
  return true;
}

}  // namespace sim
