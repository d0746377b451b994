#include "channel_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "kx81cal.h"
#include "output.h"
#include "return_code.h"

namespace kx81tool {
namespace {

std::string TableHint(const ChannelSettings& s, Table t) {
  const std::string table = TableText(s, t);
  return " (its table: " + (table.empty() ? std::string("not fitted") : table) + ")";
}

constexpr std::array<const char*, 9> kInputCodes{"TR", "VC", "R1", "R2", "S1", "S2", "MV", "MI", "MX"};
constexpr std::size_t kTableEntryChars = 8;
constexpr unsigned kSwitchBits =
    KX81_MODE_AUTOZERO | KX81_MODE_BALANCE | KX81_MODE_ZERO_CAL | KX81_MODE_EXCITATION | KX81_MODE_AZ_EXTERNAL | KX81_MODE_REMOTE_SENSE;

struct TableQuery {
  Table table;
  const char* command;
  std::size_t entries;
  const char* present;  // the query of the present value
};

constexpr std::array kTableQueries{
    TableQuery{Table::Gain, "Q51", 16, "G?"},
    TableQuery{Table::Filter, "Q52", 8, "F?"},
    TableQuery{Table::Voltage, "Q53", 10, "V?"},
    TableQuery{Table::Current, "Q54", 10, "I?"},
};

// A reply number: blanks are ignored wherever they stand, the longest leading number is taken,
// and a text without one reads 0.
double ScanNumber(std::string_view text) {
  std::string packed;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\0') packed += c;
  }
  return std::strtod(packed.c_str(), nullptr);
}

// The valid part of a table is its ascending prefix; filler entries follow it.
std::vector<double> ParseTable(const std::string& reply) {
  std::vector<double> values;
  for (std::size_t at = 0; at + kTableEntryChars <= reply.size(); at += kTableEntryChars) {
    const double v = ScanNumber(std::string_view(reply).substr(at, kTableEntryChars));
    if (!values.empty() && v <= values.back()) break;
    values.push_back(v);
  }
  return values;
}

void ReadTables(const BusAddress& bus, ChannelSettings& s) {
  for (const TableQuery& q : kTableQueries) {
    if (!s.options.hasTable(q.table)) continue;
    s.tables[q.table] = ParseTable(QueryOrThrow(bus, q.command, q.entries * kTableEntryChars));
    const std::string reply = QueryOrThrow(bus, q.present, 8);
    switch (q.table) {
      case Table::Gain:
        s.variableGain = !reply.empty() && reply.front() == '*';
        s.gain = ScanNumber(s.variableGain ? std::string_view(reply).substr(1) : std::string_view(reply));
        break;
      case Table::Filter: s.filter = ScanNumber(reply); break;
      case Table::Voltage: s.volts = ScanNumber(reply); break;
      case Table::Current: s.milliamps = ScanNumber(reply); break;
    }
  }
}

// A set-up command's outcome: the card's refusal names the value and, where there is one,
// the card's table. The auto-zero bit alone means the setting was taken and the auto-zero it
// started could not null: a warning, as the front panel treats it.
void CheckSetting(std::int32_t code, const ChannelSettings& s, const std::string& setting,
                  std::optional<Table> table = std::nullopt) {
  if (code == 0) return;
  const std::string slot = "slot " + std::to_string(s.card.slot);
  if (kx81ResultOf(code) == KX81_INSTRUMENT_ERROR && kx81StatusOf(code) == KX81_STB_AUTOZERO_ERROR && s.warnings) {
    *s.warnings << "kx81: warning: " << slot << " took " << setting << ", but its auto-zero could not null: "
                << DescribeReturnCode(code) << '\n';
    return;
  }
  if (kx81ResultOf(code) != KX81_INSTRUMENT_ERROR) throw Failure("setting " + setting + " on " + slot, code);
  std::string what = slot + " refused " + setting;
  if (table) what += TableHint(s, *table);
  throw Failure(what, code);
}

// The index of value in the card's table, allowing for the 8-character form of its entries.
std::optional<int> TableIndex(const ChannelSettings& s, Table t, double value) {
  const auto it = s.tables.find(t);
  if (it == s.tables.end()) return std::nullopt;
  for (std::size_t i = 0; i < it->second.size(); ++i) {
    if (std::fabs(it->second[i] - value) <= 1e-6 * std::max(1.0, std::fabs(value))) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Excitation values: whole numbers go to the instrument as they are, so it judges them; a
// fraction can only be selected by its place in the card's table.
void ApplyExcitationValue(const ChannelSettings& s, const Excitation& e) {
  const bool volts = e.kind == Excitation::Kind::Voltage;
  const Table table = volts ? Table::Voltage : Table::Current;
  const std::string setting = (volts ? "voltage excitation " : "current excitation ") + NumberText(e.value) +
                              (volts ? " V" : " mA");
  const auto ch = static_cast<std::int16_t>(s.card.slot);
  if (e.value == std::floor(e.value) && std::fabs(e.value) <= 32767) {
    const auto whole = static_cast<std::int16_t>(e.value);
    CheckSetting(volts ? kx81SetVexc(whole) : kx81SetIexc(whole), s, setting, table);
    return;
  }
  const auto index = TableIndex(s, table, e.value);
  if (!index) throw Failure("slot " + std::to_string(s.card.slot) + " has no " + setting + TableHint(s, table) +
                            "; nothing was sent");
  const auto code = static_cast<std::int16_t>(*index);
  CheckSetting(volts ? kx81SelVexcByCode(ch, code) : kx81SelIexcByCode(ch, code), s, setting, table);
}

unsigned Switch(unsigned mode, unsigned bit, std::optional<bool> on) {
  if (!on) return mode;
  return *on ? (mode | bit) : (mode & ~bit);
}

unsigned SwitchesAfter(const ChannelSettings& s, const SettingsChange& c) {
  unsigned mode = s.opMode & kSwitchBits;
  if (c.autoZero) {
    mode = Switch(mode, KX81_MODE_AUTOZERO, *c.autoZero != AutoZero::Off);
    if (*c.autoZero != AutoZero::Off) mode = Switch(mode, KX81_MODE_AZ_EXTERNAL, *c.autoZero == AutoZero::External);
  }
  mode = Switch(mode, KX81_MODE_BALANCE, c.balance);
  mode = Switch(mode, KX81_MODE_ZERO_CAL, c.zcal);
  mode = Switch(mode, KX81_MODE_REMOTE_SENSE, c.remoteSense);
  if (c.excitation) mode = Switch(mode, KX81_MODE_EXCITATION, c.excitation->kind != Excitation::Kind::Off);
  return mode;
}

}  // namespace

std::string TableText(const ChannelSettings& s, Table t) {
  const auto it = s.tables.find(t);
  if (it == s.tables.end()) return {};
  std::string text;
  for (double v : it->second) text += (text.empty() ? "" : " ") + NumberText(v);
  return text;
}

int InputModeOf(const std::string& code) {
  std::string upper = code;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  for (std::size_t i = 0; i < kInputCodes.size(); ++i) {
    if (upper == kInputCodes[i]) return static_cast<int>(i);
  }
  return -1;
}

std::string InputModeCode(int mode) {
  if (mode < 0 || mode >= static_cast<int>(kInputCodes.size())) return "?";
  return kInputCodes[static_cast<std::size_t>(mode)];
}

ChannelSettings ReadChannel(const BusAddress& bus, int slot) {
  ChannelSettings s;
  s.card = ReadIdentity(bus, slot);
  if (s.card.kind() != CardKind::Amplifier) {
    throw Failure("slot " + std::to_string(slot) + " holds a " + KindText(s.card.kind()) + " card (command set " +
                  std::to_string(s.card.commandSet) + "), not an amplifier channel");
  }
  s.options = ReadOptions(s.card);
  SelectSlot(slot);
  s.input = InputModeOf(QueryOrThrow(bus, "C2?", 2));
  s.opMode = static_cast<unsigned char>(QueryOrThrow(bus, "C1D?", 1).front());
  ReadTables(bus, s);
  return s;
}

std::optional<Excitation> ParseExcitation(const std::string& text) {
  std::string t;
  for (char c : text) {
    if (c != ' ') t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (t == "off") return Excitation{Excitation::Kind::Off, 0};
  if (t == "on") return Excitation{Excitation::Kind::On, 0};
  char* end = nullptr;
  const double value = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || !std::isfinite(value) || value <= 0) return std::nullopt;
  const std::string unit(end);
  if (unit == "v") return Excitation{Excitation::Kind::Voltage, value};
  if (unit == "ma") return Excitation{Excitation::Kind::Current, value};
  return std::nullopt;
}

bool SettingsChange::empty() const {
  return !gain && !filter && !excitation && !input && !autoZero && !balance && !zcal && !remoteSense;
}

// The changes the card took before one it refused stay in force: the failure names them, so
// that nobody takes the channel for unchanged.
class ChangeSteps {
 public:
  template <typename Step>
  void run(const std::string& name, Step&& step) {
    try {
      step();
    } catch (const Failure& f) {
      if (taken_.empty()) throw;
      throw Failure(std::string(f.what()) + " (taken before it, and in force: " + taken_ + ")", f.code());
    }
    taken_ += (taken_.empty() ? "" : ", ") + name;
  }

 private:
  std::string taken_;
};

void ApplyChange(const ChannelSettings& s, const SettingsChange& c) {
  SelectSlot(s.card.slot);
  ChangeSteps steps;
  if (c.input) {
    const std::string name = "input " + InputModeCode(*c.input);
    steps.run(name, [&] { CheckSetting(kx81SetCalMode(static_cast<std::int16_t>(*c.input)), s, name); });
  }
  if (c.gain) {
    const std::string name = (c.variableGain ? "variable gain " : "gain ") + NumberText(*c.gain);
    steps.run(name, [&] { CheckSetting(kx81SetGain(static_cast<float>(*c.gain), c.variableGain ? 1 : 0), s, name, Table::Gain); });
  }
  if (c.filter) {
    const std::string name = "filter " + std::to_string(*c.filter) + " Hz";
    steps.run(name, [&] { CheckSetting(kx81SetFilter(static_cast<std::int32_t>(*c.filter)), s, name, Table::Filter); });
  }
  if (c.excitation && (c.excitation->kind == Excitation::Kind::Voltage || c.excitation->kind == Excitation::Kind::Current)) {
    steps.run("the excitation", [&] { ApplyExcitationValue(s, *c.excitation); });
  }
  const unsigned mode = SwitchesAfter(s, c);
  if (mode != (s.opMode & kSwitchBits)) {
    steps.run("the operating switches", [&] {
      CheckSetting(kx81SelectOpModes(static_cast<std::int16_t>(mode)), s, "the operating switches " +
                   std::string("(auto-zero, balance, Zcal, excitation, remote sense)"));
    });
  }
}

}  // namespace kx81tool
