// The "++" commands of the adapter, one handler each. A command without an argument asks
// for the present value; a value out of range is ignored and the setting stays.
#include <array>
#include <charconv>

#include "sim/prologix_emulator.h"

namespace sim::prologix {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool ParseInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Secondary addresses as the manual numbers them: 96 + the secondary address.
constexpr int kFirstSecondary = 96;
constexpr int kLastSecondary = 126;

}  // namespace

/// One "++" command: its name and what it does with its arguments.
struct Emulator::CommandRow {
  std::string_view name;
  void (*run)(Emulator& adapter, std::string_view args, Clock::time_point now);
};

const std::array<Emulator::CommandRow, 20>& Emulator::commandTable() {
  using E = Emulator;
  using T = Clock::time_point;
  static const std::array<CommandRow, 20> kTable = {{
      {"addr", [](E& a, std::string_view args, T) { a.cmdAddr(args); }},
      {"auto", [](E& a, std::string_view args, T) { a.cmdFlag(args, a.settings_.autoRead); }},
      {"clr", [](E& a, std::string_view, T now) { a.cmdClr(now); }},
      {"eoi", [](E& a, std::string_view args, T) { a.cmdFlag(args, a.settings_.eoi); }},
      {"eos", [](E& a, std::string_view args, T) { a.cmdNumber(args, 0, 3, a.settings_.eos); }},
      {"eot_enable", [](E& a, std::string_view args, T) { a.cmdFlag(args, a.settings_.eotEnable); }},
      {"eot_char", [](E& a, std::string_view args, T) { a.cmdEotChar(args); }},
      {"ifc", [](E& a, std::string_view, T) { a.cmdIfc(); }},
      {"mode", [](E& a, std::string_view args, T) { a.cmdFlag(args, a.settings_.controller); }},
      {"read", [](E& a, std::string_view args, T now) { a.startRead(args, now); }},
      {"read_tmo_ms", [](E& a, std::string_view args, T) { a.cmdReadTimeout(args); }},
      {"rst", [](E& a, std::string_view, T) { a.cmdRst(); }},
      {"savecfg", [](E& a, std::string_view args, T) { a.cmdSaveCfg(args); }},
      {"spoll", [](E& a, std::string_view args, T now) { a.startPoll(args, now); }},
      {"srq", [](E& a, std::string_view, T now) { a.cmdSrq(now); }},
      {"ver", [](E& a, std::string_view, T) { a.cmdVer(); }},
      // Front-panel lockout, local and trigger reach no simulated device; help is not needed.
      {"llo", [](E&, std::string_view, T) {}},
      {"loc", [](E&, std::string_view, T) {}},
      {"trg", [](E&, std::string_view, T) {}},
      {"help", [](E&, std::string_view, T) {}},
  }};
  return kTable;
}

void Emulator::runCommand(std::string_view text, Clock::time_point now) {
  text = Trim(text);
  const std::size_t space = text.find(' ');
  const std::string name(text.substr(0, space));
  const std::string_view args = space == std::string_view::npos ? std::string_view() : Trim(text.substr(space));
  ++counts_.byCommand[name];
  for (const CommandRow& row : commandTable()) {
    if (row.name == name) {
      row.run(*this, args, now);
      return;
    }
  }
  cmdUnknown();
}

void Emulator::cmdReadTimeout(std::string_view args) {
  // The compatibles take longer time-outs than the genuine adapter's 3000 ms.
  cmdNumber(args, 1, flavour_ == Flavour::Genuine ? 3000 : 32000, settings_.readTimeoutMs);
}

void Emulator::cmdAddr(std::string_view args) {
  if (args.empty()) {
    std::string text = std::to_string(settings_.primary);
    if (settings_.secondary) text += " " + std::to_string(*settings_.secondary);
    reply(text);
    return;
  }
  const std::size_t space = args.find(' ');
  int primary = -1;
  if (!ParseInt(args.substr(0, space), primary) || !validPrimary(primary)) return;
  std::optional<int> secondary;
  if (space != std::string_view::npos) {
    // The compatibles take primary addresses only and ignore the whole command.
    int value = -1;
    if (flavour_ == Flavour::Compatible) return;
    if (!ParseInt(Trim(args.substr(space)), value) || value < kFirstSecondary || value > kLastSecondary) return;
    secondary = value;
  }
  settings_.primary = primary;
  settings_.secondary = secondary;
  ++counts_.addressChanges;
}

void Emulator::cmdFlag(std::string_view args, bool& flag) {
  int value = flag ? 1 : 0;
  cmdNumber(args, 0, 1, value);
  flag = value != 0;
}

void Emulator::cmdNumber(std::string_view args, int low, int high, int& value) {
  if (args.empty()) {
    reply(std::to_string(value));
    return;
  }
  int parsed = 0;
  if (ParseInt(args, parsed) && parsed >= low && parsed <= high) value = parsed;
}

void Emulator::cmdEotChar(std::string_view args) {
  int value = settings_.eotChar;
  cmdNumber(args, 0, 255, value);
  settings_.eotChar = static_cast<std::uint8_t>(value);
}

void Emulator::cmdClr(Clock::time_point now) {
  message_.clear();
  if (gpibdrv::BusDevice* device = deviceAt(settings_.primary)) device->onDeviceClear(now);
}

void Emulator::cmdIfc() { message_.clear(); }

void Emulator::cmdSrq(Clock::time_point now) {
  const gpibdrv::BusDevice* listening = deviceAt(device_ ? device_->primaryAddress() : -1);
  const std::optional<Clock::time_point> when = listening ? device_->srqTime(now) : std::nullopt;
  reply(when && *when <= now ? "1" : "0");
}

void Emulator::cmdRst() {
  settings_ = AdapterSettings{};
  message_.clear();
}

void Emulator::cmdSaveCfg(std::string_view args) {
  // The compatibles save the configuration at once instead of switching the saving on or off.
  if (flavour_ == Flavour::Genuine) cmdFlag(args, settings_.saveConfig);
}

void Emulator::cmdVer() { reply(flavour_ == Flavour::Genuine ? kGenuineVersion : kCompatibleVersion); }

void Emulator::cmdUnknown() {
  if (flavour_ == Flavour::Compatible) reply("Unrecognized command");
}

}  // namespace sim::prologix
