// kx81 show CH and kx81 set CH: one amplifier channel's settings, read and changed.
#include <cmath>
#include <memory>

#include "channel_settings.h"
#include "kx81cal.h"
#include "commands.h"
#include "output.h"
#include "return_code.h"

namespace kx81tool {
namespace {

void Report(Context& ctx, const ChannelSettings& s) {
  if (ctx.options.json) {
    PrintJson(ctx, ToJson(s));
  } else {
    PrintSettings(ctx.io.out, s);
  }
}

// What the set options hold as typed; turned into a SettingsChange once parsed.
struct SetArguments {
  int slot = 0;
  std::optional<double> gain;
  bool variableGain = false;
  std::optional<double> filter;
  std::string excitation;
  std::string input;
  std::string autoZero;
  std::string balance;
  std::string zcal;
  std::string remoteSense;
};

std::optional<bool> OnOffValue(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text == "on";
}

SettingsChange ChangeOf(const SetArguments& a) {
  SettingsChange c;
  // The library sends the gain's magnitude: a negative gain would set its positive twin.
  if (a.gain && !(*a.gain > 0 && *a.gain < KX81_GAIN_LIMIT)) {
    throw UsageError("--gain takes a positive number below " + NumberText(KX81_GAIN_LIMIT) + ", not " + NumberText(*a.gain));
  }
  c.gain = a.gain;
  c.variableGain = a.variableGain;
  if (a.variableGain && !a.gain) throw UsageError("--variable needs --gain");
  if (a.filter) {
    if (*a.filter != std::floor(*a.filter) || *a.filter < 0 || *a.filter > 2147483647.0) {
      throw UsageError("--filter takes a whole number of hertz, not " + NumberText(*a.filter));
    }
    c.filter = static_cast<long>(*a.filter);
  }
  if (!a.excitation.empty()) c.excitation = ParseExcitation(a.excitation);
  if (!a.input.empty()) c.input = InputModeOf(a.input);
  if (a.autoZero == "off") c.autoZero = AutoZero::Off;
  if (a.autoZero == "internal") c.autoZero = AutoZero::Internal;
  if (a.autoZero == "external") c.autoZero = AutoZero::External;
  c.balance = OnOffValue(a.balance);
  c.zcal = OnOffValue(a.zcal);
  c.remoteSense = OnOffValue(a.remoteSense);
  if (c.empty()) throw UsageError("set: nothing to set; give at least one of --gain, --filter, --excitation, "
                                  "--input, --autozero, --balance, --zcal, --remote-sense");
  return c;
}

const CLI::Validator kExcitation(
    [](std::string& text) {
      return ParseExcitation(text) ? std::string() : "expected off, on, a voltage such as 5V or a current such as 1mA";
    },
    "off|on|<volts>V|<milliamps>mA");

const CLI::Validator kInput(
    [](std::string& text) {
      return InputModeOf(text) >= 0 ? std::string() : "expected one of TR VC R1 R2 S1 S2 MV MI MX";
    },
    "TR|VC|R1|R2|S1|S2|MV|MI|MX");

void AddSetOptions(CLI::App& set, SetArguments& a) {
  const auto onOff = CLI::IsMember({"on", "off"});
  set.add_option("--gain", a.gain, "gain: an entry of the card's gain table (or any value with --variable)");
  set.add_flag("--variable", a.variableGain, "set --gain as a variable gain between the table's ends");
  set.add_option("--filter", a.filter, "low-pass filter in Hz: an entry of the card's filter table");
  set.add_option("--excitation", a.excitation, "off, on, a voltage (5V) or a current (1mA) of the card's tables")
      ->check(kExcitation);
  set.add_option("--input", a.input, "input: TR transducer, VC Vcal, R1 R2 Rcal, S1 S2 shunt, MV MI MX monitors")
      ->check(kInput);
  set.add_option("--autozero", a.autoZero, "auto-zero: off, internal or external")
      ->check(CLI::IsMember({"off", "internal", "external"}));
  set.add_option("--balance", a.balance, "balance enable: on or off")->check(onOff);
  set.add_option("--zcal", a.zcal, "zero calibration (shorted input): on or off")->check(onOff);
  set.add_option("--remote-sense", a.remoteSense, "remote sense: on or off")->check(onOff);
}

}  // namespace

void AddChannelCommands(CLI::App& app, Context& ctx, Commands& commands) {
  CLI::App* show = app.add_subcommand("show", "show one amplifier channel's settings and tables");
  auto showSlot = std::make_shared<int>(0);
  AddSlotArgument(*show, *showSlot);
  commands.add(show, [&ctx, showSlot] { Report(ctx, ReadChannel(ctx.options.bus, *showSlot)); });

  CLI::App* set = app.add_subcommand("set", "change one amplifier channel's settings, then show them");
  auto args = std::make_shared<SetArguments>();
  AddSlotArgument(*set, args->slot);
  AddSetOptions(*set, *args);
  commands.add(set, [&ctx, args] {
    const SettingsChange change = ChangeOf(*args);
    ChannelSettings now = ReadChannel(ctx.options.bus, args->slot);
    now.warnings = &ctx.io.err;
    ApplyChange(now, change);
    Report(ctx, ReadChannel(ctx.options.bus, args->slot));
  });
}

}  // namespace kx81tool
