// The rack's cards as the commands see them: which slots are occupied, each card's identity
// and, for an amplifier, the options and value tables fitted (from its calibration EEPROM).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board_driver.h"

namespace kx81tool {

enum class CardKind { Amplifier, DigitalIo, Waveform, Unknown };

struct CardIdentity {
  int slot = 0;
  std::string model;
  std::string serial;
  std::string firmware;
  int commandSet = -1;
  int digitizer = -1;
  CardKind kind() const;
};

/// The value tables an amplifier may have, in the instrument's table numbers 1..4.
enum class Table { Gain = 1, Filter = 2, Voltage = 3, Current = 4 };

struct CardOptions {
  bool inHardware = false;       // an old-style card: everything but the spare bits, no EEPROM
  std::vector<std::string> fitted;  // option and table names, as the rack file names them
  bool has(const std::string& name) const;
  bool hasTable(Table t) const;
  /// "all", or the fitted names separated by commas ("-" for none).
  std::string summary() const;
};

/// The occupied slots, ascending, from the configuration query.
std::vector<int> PresentSlots();
/// Selects the slot for the ASCII commands; an empty slot is a Failure that says so.
void SelectSlot(int slot);
/// Selects the slot and reads serial number, model, command set, digitizer and firmware.
CardIdentity ReadIdentity(const BusAddress& bus, int slot);
/// The amplifier's options; none for other kinds of card.
CardOptions ReadOptions(const CardIdentity& card);

const char* KindText(CardKind kind);
/// The instrument's name of a command set ("8110", "8140 (digital i/o)", "unknown").
std::string CommandSetText(int commandSet);
/// The digitizer's name ("16-bit"); empty for types without one.
std::string DigitizerText(int digitizer);
/// Converter counts of full scale (10 V) for the digitizer type; 0 when unknown.
int FullScaleCounts(int digitizer);

nlohmann::json ToJson(const CardIdentity& card);

}  // namespace kx81tool
