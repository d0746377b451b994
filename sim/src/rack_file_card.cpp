#include "rack_file_card.h"

#include <algorithm>
#include <utility>

#include "amplifier.h"
#include "ascii_handlers.h"
#include "number_text.h"
#include "sim/default_rack.h"
#include "sim/rack.h"

namespace sim {
namespace {

constexpr std::pair<const char*, int> kOptionNames[] = {
    {"balance", kOptBalance}, {"internalAutoZero", kOptInternalAutoZero},
    {"externalAutoZero", kOptExternalAutoZero}, {"zcal", kOptZcal},
    {"remoteSense", kOptRemoteSense}, {"vcal", kOptVcal}, {"option6", 6}, {"option7", 7},
    {"rcal1", kOptRcal1}, {"rcal2", kOptRcal2}, {"shunt1", kOptShunt1}, {"shunt2", kOptShunt2},
    {"option12", 12}, {"option13", 13}, {"option14", 14}, {"option15", 15},
    {"xmonV", kOptXmonV}, {"xmonExternalV", kOptXmonExternal}, {"xmonI", kOptXmonI}};
constexpr const char* kTableOptionNames[] = {"gainTable", "filterTable", "voltageExcitation",
                                             "currentExcitation"};
constexpr const char* kTableKeys[] = {"gain", "filter", "voltage", "current", "resistors"};
constexpr const char* kDacKeys[] = {"fineOffset", "coarseOffset", "digitalOffset", "balance"};
constexpr double kMaxValue = 9999999.0;  // fits the 8-character reply fields
constexpr int kTableFieldWidth = 8;

Card ReadAmplifierOptions(const Field& f, int commandSet, int digitizer) {
  std::array<bool, 4> tables = {true, true, true, true};
  std::array<bool, kOptionCount> flags{};
  if (!f.has("options")) {
    flags.fill(true);
    return MakeAmplifier(commandSet, digitizer, flags, tables);
  }
  tables.fill(false);
  for (const Field& e : f["options"].elements()) {
    const std::string name = e.text(32);
    bool known = false;
    for (const auto& [n, k] : kOptionNames) known = (name == n) ? (flags[static_cast<std::size_t>(k)] = true) : known;
    for (std::size_t t = 0; t < 4; ++t) known = (name == kTableOptionNames[t]) ? (tables[t] = true) : known;
    if (!known) e.fail("unknown option \"" + name + "\"");
  }
  return MakeAmplifier(commandSet, digitizer, flags, tables);
}

// The model number a card reports when the file gives none: that of its command set.
std::string DefaultModel(int commandSet) {
  constexpr std::pair<int, const char*> kModels[] = {{0, "8120"}, {1, "8130"}, {2, "8110"},
                                                     {3, "8140"}, {4, "8145"}, {5, "8112"}};
  for (const auto& [cs, model] : kModels) {
    if (cs == commandSet) return model;
  }
  return "";
}

// A table entry as the instrument holds it: exactly what its 8-character reply field shows,
// so a controller that sends back a number it read selects that entry.
double AsReported(double value) { return ParseNumber(NumberField(value, kTableFieldWidth)).value_or(value); }

void ReadTables(const Field& f, AmplifierState& amp) {
  f.expectObject({"gain", "filter", "voltage", "current", "resistors"});
  for (int t = 1; t <= kTableCount; ++t) {
    const char* key = kTableKeys[t - 1];
    if (!f.has(key)) continue;
    const Field tf = f[key];
    const auto entries = tf.elements();
    const bool resistors = t == static_cast<int>(Table::Resistors);
    if (entries.empty() || entries.size() > static_cast<std::size_t>(kTableSizes[static_cast<std::size_t>(t - 1)]))
      tf.fail("must hold 1.." + std::to_string(kTableSizes[static_cast<std::size_t>(t - 1)]) + " entries");
    std::vector<double> values;
    for (const Field& e : entries) {
      values.push_back(AsReported(e.number(resistors ? -1.0 : 1e-4, kMaxValue)));
      if (!resistors && values.size() > 1 && values.back() <= values[values.size() - 2])
        e.fail("table entries must ascend");
    }
    // Resistor positions the file leaves out are not fitted.
    if (resistors) values.resize(static_cast<std::size_t>(TableSize(Table::Resistors)), -1.0);
    amp.table(static_cast<Table>(t)).values = values;
  }
}

double ReadTableValue(const Field& f, const AmplifierState& amp, Table t) {
  const double v = f.number(0, kMaxValue);
  const auto i = FindEntry(amp.table(t), v);
  if (!i) f.fail("must be an entry of its table");
  return amp.table(t).values[static_cast<std::size_t>(*i)];
}

template <typename T>
int IndexOf(const Field& f, const std::string& value, const T& names, const char* what) {
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (value == names[i]) return static_cast<int>(i);
  }
  f.fail(std::string("must be one of the ") + what);
}

void ReadModes(const Field& s, Card& c) {
  AmplifierState& amp = *c.amp;
  constexpr const char* kExcitation[] = {"off", "voltage", "current"};
  constexpr const char* kAutoZero[] = {"off", "internal", "external"};
  constexpr std::uint8_t kExcitationBits[] = {0, kOpExcitation, kOpExcitation | kOpCurrentExcitation};
  constexpr std::uint8_t kAutoZeroBits[] = {0, kOpAutoZero, kOpAutoZero | kOpExternalAutoZero};
  constexpr int kAutoZeroOptions[] = {-1, kOptInternalAutoZero, kOptExternalAutoZero};
  const std::pair<const char*, std::pair<std::uint8_t, int>> flags[] = {
      {"balance", {kOpBalance, kOptBalance}}, {"zcal", {kOpZcal, kOptZcal}},
      {"remoteSense", {kOpRemoteSense, kOptRemoteSense}}};
  if (s.has("excitation")) {
    const int e = IndexOf(s["excitation"], s["excitation"].text(16), kExcitation, "texts off, voltage, current");
    // Voltage or current excitation needs its table fitted, as the "V" and "I" commands do.
    if (e > 0 && !TableInstalled(c, e == 1 ? Table::Voltage : Table::Current))
      s["excitation"].fail("the card lacks this excitation");
    amp.opMode = static_cast<std::uint8_t>((amp.opMode & ~(kOpExcitation | kOpCurrentExcitation)) | kExcitationBits[e]);
  }
  if (s.has("autoZero")) {
    const int a = IndexOf(s["autoZero"], s["autoZero"].text(16), kAutoZero, "texts off, internal, external");
    if (a > 0 && !HasOption(c, kAutoZeroOptions[a])) s["autoZero"].fail("the card lacks this auto-zero option");
    amp.opMode = static_cast<std::uint8_t>((amp.opMode & ~(kOpAutoZero | kOpExternalAutoZero)) | kAutoZeroBits[a]);
  }
  for (const auto& [key, bitOption] : flags) {
    if (!s.has(key)) continue;
    const bool on = s[key].boolean();
    if (on && !HasOption(c, bitOption.second)) s[key].fail("the card lacks this option");
    amp.opMode = static_cast<std::uint8_t>(on ? (amp.opMode | bitOption.first) : (amp.opMode & ~bitOption.first));
  }
}

void ReadSettings(const Field& s, Card& c) {
  s.expectObject({"gain", "variableGain", "filter", "voltage", "current", "excitation", "input",
                  "autoZero", "balance", "zcal", "remoteSense", "attenuator", "dacs"});
  AmplifierState& amp = *c.amp;
  ReadIf(s, "variableGain", amp.variableGain, [](const Field& f) { return f.boolean(); });
  const auto& gains = amp.table(Table::Gain).values;
  if (s.has("gain")) {
    amp.gain = amp.variableGain ? s["gain"].number(gains.front(), gains.back())
                                : ReadTableValue(s["gain"], amp, Table::Gain);
  }
  ReadIf(s, "filter", amp.filter, [&](const Field& f) { return ReadTableValue(f, amp, Table::Filter); });
  ReadIf(s, "voltage", amp.voltage, [&](const Field& f) { return ReadTableValue(f, amp, Table::Voltage); });
  ReadIf(s, "current", amp.current, [&](const Field& f) { return ReadTableValue(f, amp, Table::Current); });
  if (s.has("input")) {
    const Field in = s["input"];
    amp.input = static_cast<InputMode>(IndexOf(in, in.text(2), kInputCodes, "input codes TR, VC, R1, R2, S1, S2, MV, MI, MX"));
    if (!InputFitted(c, amp.input)) in.fail("the card lacks this input");
  }
  if (s.has("attenuator")) {
    const double a = s["attenuator"].number(0.001, 1);
    const auto it = std::find(kAttenuatorSteps.begin(), kAttenuatorSteps.end(), a);
    if (it == kAttenuatorSteps.end()) s["attenuator"].fail("must be 1, 0.1, 0.01 or 0.001");
    if (!HasOption(c, kOptVcal)) s["attenuator"].fail("the card lacks the Vcal option");
    amp.attenuator = static_cast<int>(it - kAttenuatorSteps.begin());
  }
  ReadModes(s, c);
  if (s.has("dacs")) {
    const Field d = s["dacs"];
    d.expectObject({"fineOffset", "coarseOffset", "digitalOffset", "balance"});
    for (int i = 0; i < kDacCount; ++i) {
      if (d.has(kDacKeys[i])) amp.dacs[static_cast<std::size_t>(i)] = static_cast<int>(d[kDacKeys[i]].integer(i == 3 ? 0 : -4095, 4095));
    }
  }
}

void ReadSignal(const Field& f, SignalParams& p) {
  f.expectObject({"bridgeOhms", "leadOhms", "unbalanceMvPerV", "loadMvPerV", "swingMvPerV",
                  "periodSamples", "inputOffsetUv", "outputOffsetMv", "noiseUv",
                  "converterNoiseCounts", "vcalVolts", "seed"});
  const auto num = [](double lo, double hi) { return [=](const Field& x) { return x.number(lo, hi); }; };
  ReadIf(f, "bridgeOhms", p.bridgeOhms, num(1, 1e6));
  ReadIf(f, "leadOhms", p.leadOhms, num(0, 1e3));
  ReadIf(f, "unbalanceMvPerV", p.unbalanceMvPerV, num(-100, 100));
  ReadIf(f, "loadMvPerV", p.loadMvPerV, num(-100, 100));
  ReadIf(f, "swingMvPerV", p.swingMvPerV, num(0, 100));
  ReadIf(f, "periodSamples", p.periodSamples, num(1, 1e9));
  ReadIf(f, "inputOffsetUv", p.inputOffsetUv, num(-1e6, 1e6));
  ReadIf(f, "outputOffsetMv", p.outputOffsetMv, num(-1e4, 1e4));
  ReadIf(f, "noiseUv", p.noiseUv, num(0, 1e6));
  ReadIf(f, "converterNoiseCounts", p.converterNoiseCounts, num(0, 2048));
  ReadIf(f, "vcalVolts", p.vcalVolts, num(-10, 10));
  ReadIf(f, "seed", p.seed, [](const Field& x) { return x.integer(0, 0x7FFFFFFF); });
}

void ReadEeprom(const Field& f, Card& c) {
  if (!f.json().is_object()) f.fail("must be an object of address: byte");
  for (const auto& [key, value] : f.json().items()) {
    const nlohmann::json keyText(key);  // Field keeps a reference: the text must outlive it
    const Field address(keyText, f.path() + "." + key);
    const auto a = address.integer(0, kEepromSize - 1);
    c.eeprom[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(Field(value, address.path()).integer(0, 255));
  }
}

}  // namespace

SlotEntry ReadSlot(const Field& f) {
  f.expectObject({"slot", "commandSet", "digitizer", "serial", "model", "firmware", "sysMode",
                  "sysMode2", "debugMode", "uncalMap", "options", "tables", "eeprom", "settings",
                  "signal", "faults"});
  SlotEntry e;
  e.slot = static_cast<int>(f["slot"].integer(0, kSlotCount - 1));
  const int cs = static_cast<int>(f["commandSet"].integer(0, 255));
  const int dig = f.has("digitizer") ? static_cast<int>(f["digitizer"].integer(0, 255)) : 0;
  const bool amplifier = KindOf(cs) == CardKind::Amplifier;
  for (const char* key : {"options", "tables", "settings", "signal", "faults"}) {
    if (!amplifier && f.has(key)) f[key].fail("only amplifier cards (command sets 0, 1, 2, 5) have it");
  }
  Card& c = e.card;
  c = amplifier ? ReadAmplifierOptions(f, cs, dig) : MakeOtherCard(cs, dig);
  c.model = DefaultModel(cs);
  ReadIf(f, "serial", c.serial, [](const Field& x) { return x.text(8); });
  ReadIf(f, "model", c.model, [](const Field& x) { return x.text(8); });
  ReadIf(f, "firmware", c.firmware, [](const Field& x) { return x.text(8); });
  ReadIf(f, "sysMode", c.sysMode, [](const Field& x) { return x.integer(0, 255); });
  ReadIf(f, "sysMode2", c.sysMode2, [](const Field& x) { return x.integer(0, 255); });
  ReadIf(f, "debugMode", c.debugMode, [](const Field& x) { return x.integer(0, 255); });
  ReadIf(f, "uncalMap", c.uncalMap, [](const Field& x) { return x.integer(0, 255); });
  if (f.has("eeprom")) ReadEeprom(f["eeprom"], c);
  if (!amplifier) return e;
  if (f.has("tables")) ReadTables(f["tables"], *c.amp);
  AmplifierState& amp = *c.amp;
  amp.gain = amp.table(Table::Gain).values.front();
  amp.filter = amp.table(Table::Filter).values.back();
  amp.voltage = amp.table(Table::Voltage).values.front();
  amp.current = amp.table(Table::Current).values.front();
  if (f.has("settings")) ReadSettings(f["settings"], c);
  if (f.has("signal")) ReadSignal(f["signal"], amp.signal);
  if (f.has("faults")) {
    const Field ff = f["faults"];
    ff.expectObject({"converter", "excitation"});
    ReadIf(ff, "converter", amp.converterFault, [](const Field& x) { return x.boolean(); });
    ReadIf(ff, "excitation", amp.excitationFault, [](const Field& x) { return x.boolean(); });
  }
  return e;
}

}  // namespace sim
