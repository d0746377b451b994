// A channel's settings as a person reads them and as JSON.
#include <iomanip>

#include "channel_settings.h"
#include "output.h"

namespace kx81tool {
namespace {

constexpr const char* kInputNames[] = {"transducer", "Vcal", "Rcal 1", "Rcal 2", "shunt 1",
                                       "shunt 2", "Xmon V", "Xmon I", "Xmon external V"};

const char* AutoZeroText(unsigned opMode) {
  if ((opMode & KX81_MODE_AUTOZERO) == 0) return "off";
  return (opMode & KX81_MODE_AZ_EXTERNAL) ? "external" : "internal";
}

std::string ExcitationKind(const ChannelSettings& s) {
  if (!s.options.hasTable(Table::Voltage) && !s.options.hasTable(Table::Current)) return "none";
  return (s.opMode & kOpCurrentExcitation) ? "current" : "voltage";
}

std::string ExcitationText(const ChannelSettings& s) {
  const std::string kind = ExcitationKind(s);
  if (kind == "none") return "none fitted";
  const bool current = kind == "current";
  const auto& value = current ? s.milliamps : s.volts;
  std::string text = kind + (value ? " " + NumberText(*value) + (current ? " mA" : " V") : "");
  return text + ((s.opMode & KX81_MODE_EXCITATION) ? ", on" : ", off");
}

std::string InputText(int input) {
  if (input < 0 || input > 8) return "unknown";
  return InputModeCode(input) + " (" + kInputNames[input] + ")";
}

const char* OnOff(unsigned opMode, unsigned bit) { return (opMode & bit) ? "on" : "off"; }

nlohmann::json Optional(const std::optional<double>& v) { return v ? nlohmann::json(*v) : nlohmann::json(); }

std::string TableLine(const ChannelSettings& s, Table t, const char* unit) {
  const std::string text = TableText(s, t);
  return text.empty() ? "not fitted" : text + unit;
}

}  // namespace

nlohmann::json ToJson(const ChannelSettings& s) {
  nlohmann::json tables = nlohmann::json::object();
  static constexpr std::pair<Table, const char*> kNames[] = {
      {Table::Gain, "gain"}, {Table::Filter, "filter"}, {Table::Voltage, "voltage"}, {Table::Current, "current"}};
  for (const auto& [table, name] : kNames) {
    if (const auto it = s.tables.find(table); it != s.tables.end()) tables[name] = it->second;
  }
  nlohmann::json doc = ToJson(s.card);
  doc["options"] = s.options.fitted;
  doc["optionsInHardware"] = s.options.inHardware;
  doc["input"] = InputModeCode(s.input);
  doc["gain"] = Optional(s.gain);
  doc["variableGain"] = s.variableGain;
  doc["filterHz"] = Optional(s.filter);
  doc["excitation"] = {{"kind", ExcitationKind(s)}, {"on", (s.opMode & KX81_MODE_EXCITATION) != 0},
                       {"volts", Optional(s.volts)}, {"milliamps", Optional(s.milliamps)}};
  doc["autoZero"] = AutoZeroText(s.opMode);
  doc["balance"] = (s.opMode & KX81_MODE_BALANCE) != 0;
  doc["zcal"] = (s.opMode & KX81_MODE_ZERO_CAL) != 0;
  doc["remoteSense"] = (s.opMode & KX81_MODE_REMOTE_SENSE) != 0;
  doc["opMode"] = s.opMode;
  doc["tables"] = tables;
  return doc;
}

void PrintSettings(std::ostream& out, const ChannelSettings& s) {
  const auto line = [&out](const char* name, const std::string& value) {
    out << "  " << std::left << std::setw(14) << name << value << '\n';
  };
  out << "slot " << s.card.slot << ": " << s.card.model << ", serial " << s.card.serial << ", command set "
      << s.card.commandSet << " (" << CommandSetText(s.card.commandSet) << "), firmware " << s.card.firmware << '\n';
  line("input", InputText(s.input));
  line("gain", s.gain ? NumberText(*s.gain) + (s.variableGain ? " (variable)" : "") : "not fitted");
  line("filter", s.filter ? NumberText(*s.filter) + " Hz" : "not fitted");
  line("excitation", ExcitationText(s));
  line("auto-zero", AutoZeroText(s.opMode));
  line("balance", OnOff(s.opMode, KX81_MODE_BALANCE));
  line("zcal", OnOff(s.opMode, KX81_MODE_ZERO_CAL));
  line("remote sense", OnOff(s.opMode, KX81_MODE_REMOTE_SENSE));
  line("gains", TableLine(s, Table::Gain, ""));
  line("filters", TableLine(s, Table::Filter, " Hz"));
  line("voltages", TableLine(s, Table::Voltage, " V"));
  line("currents", TableLine(s, Table::Current, " mA"));
  line("options", s.options.summary());
}

}  // namespace kx81tool
