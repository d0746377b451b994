// One amplifier channel's settings: read with the instrument's queries, changed through the
// library's set-up commands, shown as text or JSON.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "card.h"
#include "kx81cal.h"

namespace kx81tool {

/// The operating-mode byte of "C1D?" holds the switches of kx81SelectOpModes (KX81_MODE_*) and
/// this bit, which no switch sets: current excitation selected.
inline constexpr unsigned kOpCurrentExcitation = 0x20;

/// Input modes 0..8 by their two-letter codes (TR VC R1 R2 S1 S2 MV MI MX); -1 for another text.
int InputModeOf(const std::string& code);
std::string InputModeCode(int mode);

struct ChannelSettings {
  CardIdentity card;
  CardOptions options;
  int input = -1;
  unsigned opMode = 0;
  std::optional<double> gain;
  bool variableGain = false;
  std::optional<double> filter;
  std::optional<double> volts;
  std::optional<double> milliamps;
  std::map<Table, std::vector<double>> tables;  // the valid (ascending) entries of each fitted table
  std::ostream* warnings = nullptr;              // where ApplyChange reports what it let pass
};

/// Reads the slot's identity, options, tables and present settings; a Failure for a slot that
/// holds no amplifier.
ChannelSettings ReadChannel(const BusAddress& bus, int slot);

enum class AutoZero { Off, Internal, External };

struct Excitation {
  enum class Kind { Off, On, Voltage, Current } kind = Kind::Off;
  double value = 0;  // volts or milliamps
};
/// "off", "on", "5V", "2.5 V", "1mA" (either case); nullopt for anything else.
std::optional<Excitation> ParseExcitation(const std::string& text);

struct SettingsChange {
  std::optional<double> gain;
  bool variableGain = false;
  std::optional<long> filter;
  std::optional<Excitation> excitation;
  std::optional<int> input;
  std::optional<AutoZero> autoZero;
  std::optional<bool> balance;
  std::optional<bool> zcal;
  std::optional<bool> remoteSense;
  bool empty() const;
};

/// Sends the changes in a fixed order (input, gain, filter, excitation, then the operating
/// switches in one command); a value the card refuses is a Failure that names it and the
/// card's table.
void ApplyChange(const ChannelSettings& now, const SettingsChange& change);

/// The valid entries of a fitted table, separated by blanks; empty when the table is not fitted.
std::string TableText(const ChannelSettings& s, Table t);

nlohmann::json ToJson(const ChannelSettings& s);
void PrintSettings(std::ostream& out, const ChannelSettings& s);

}  // namespace kx81tool
