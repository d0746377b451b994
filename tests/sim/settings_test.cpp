// What the set-up commands change, read back through the queries: every accepted number
// form, the gain's two forms and its steps, and the agreement of the binary and ASCII roads.
#include <gtest/gtest.h>

#include <cmath>

#include "bench.h"

namespace {

using simtest::Bench;
using simtest::Header;

struct SetCase {
  int slot;
  std::vector<std::string> commands;
  const char* query;
  const char* expected;
};

std::ostream& operator<<(std::ostream& os, const SetCase& c) {
  for (const auto& m : c.commands) os << m << ";";
  return os << c.query;
}

class Setting : public ::testing::TestWithParam<SetCase> {};

TEST_P(Setting, IsWhatTheQueryReadsBack) {
  Bench bench;
  const SetCase& c = GetParam();
  std::vector<std::string> all = {"S " + std::to_string(c.slot)};
  all.insert(all.end(), c.commands.begin(), c.commands.end());
  bench.setUp(all);
  const auto e = bench.send(c.query);
  EXPECT_EQ(e.status, 0x40);
  EXPECT_EQ(e.reply, c.expected);
}

INSTANTIATE_TEST_SUITE_P(AsciiRoad, Setting, ::testing::Values(
    SetCase{1, {"G 10"}, "G?", " 10.0000"},
    SetCase{1, {"G10.0000"}, "G?", " 10.0000"},
    SetCase{1, {"G 2"}, "G?", " 2.0000 "},
    SetCase{1, {"G+"}, "G?", " 200.000"},
    SetCase{1, {"G-", "G-"}, "G?", " 20.0000"},
    SetCase{1, {"G 5000", "G+"}, "G?", " 5000.00"},
    SetCase{1, {"G 1", "G-"}, "G?", " 1.0000 "},
    SetCase{1, {"G* 15", "G+"}, "G?", " 20.0000"},
    SetCase{1, {"G* 15", "G-"}, "G?", " 10.0000"},
    SetCase{1, {"F10000"}, "F?", " 10000.0"},
    SetCase{1, {"F 100000"}, "F?", " 100000 "},
    SetCase{1, {"V 10"}, "V?", " 10.0000"},
    SetCase{1, {"V2.5"}, "V?", " 2.5000 "},
    SetCase{1, {"I .5"}, "I?", " 0.5000 "},
    SetCase{1, {"I 2", "C1E1"}, "C1D?", "\x6A"},
    SetCase{1, {"I 2", "V 1"}, "C1D?", "\x4A"},
    SetCase{1, {"X0.1000"}, "X?", "0.1000"},
    SetCase{1, {"X .001"}, "X?", "0.0010"},
    SetCase{1, {"X 0.01", "C0"}, "X?", "1.0000"},
    SetCase{1, {"C2VC"}, "C2?", "VC"},
    SetCase{1, {"C2MX"}, "C2?", "MX"},
    SetCase{1, {"C1A1B0Z0E0Y0S1"}, "C1D?", "\x41"},
    SetCase{1, {"C1Z1"}, "C1D?", "\x4E"},
    SetCase{1, {"C1A1Y1"}, "C1D?", "\x5B"},
    SetCase{1, {"C1A1Y1", "C1A0"}, "C1D?", "\x5A"},
    SetCase{1, {"C1E1E0"}, "C1D?", "\x42"},
    SetCase{1, {"C4R1 350"}, "Q55", " 350.000 118000  100000  200000  350.000"},
    SetCase{1, {"C4S2"}, "Q55", " 59000.0 118000  100000 -1.0000  350.000"},
    SetCase{6, {"C2MI"}, "C2?", "MI"}));

INSTANTIATE_TEST_SUITE_P(BinaryRoad, Setting, ::testing::Values(
    SetCase{1, {Header(false, 1, 0x94) + "03"}, "G?", " 10.0000"},
    SetCase{1, {Header(false, 1, 0x95) + "00"}, "F?", " 10.0000"},
    SetCase{1, {Header(false, 1, 0x96) + "05"}, "V?", " 10.0000"},
    SetCase{1, {Header(false, 1, 0x97) + "03", "C1E1"}, "C1D?", "\x6A"},
    SetCase{1, {Header(false, 1, 0xb1) + "01"}, "C2?", "VC"},
    SetCase{1, {Header(false, 1, 0xe2) + "02"}, "X?", "0.0100"},
    SetCase{17, {Header(false, 17, 0x94) + "0b"}, "G?", " 5000.00"}));

TEST(VariableGain, IsRoundedToTheInstrumentsResolutionAndMarked) {
  Bench bench;
  bench.setUp({"S 1", "G* 10.1"});
  const std::string r = bench.send("G?").reply;
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0], '*');
  const double g = std::stod(r.substr(1));
  EXPECT_NE(r, "*10.1000") << "a variable gain comes back at the instrument's own step";
  EXPECT_NEAR(g, 10.1, 10.1 * 0.001);
  // Sending back what was read sets the same gain again.
  bench.setUp({"G* " + r.substr(1)});
  EXPECT_EQ(bench.send("G?").reply, r);
}

TEST(BinaryAndAsciiRoads, AgreeOnTheEepromAndTheDacs) {
  Bench bench;
  // A word written by the element command is what the byte reads and the ASCII option
  // decoding see: clearing the Vcal option byte removes the Vcal input.
  bench.setUp({"S 1", Header(false, 1, 0xa1) + "013a0000"});
  EXPECT_EQ(bench.send(Header(true, 1, 0x20) + "013a").reply[4], 0);
  EXPECT_EQ(bench.send("C2VC").status, 0x44);
  bench.setUp({Header(false, 1, 0xb0) + "03fff0"});
  const std::string dac = bench.send(Header(true, 1, 0x30) + "03").reply;
  EXPECT_EQ(static_cast<std::uint8_t>(dac[4]), 0xff);
  EXPECT_EQ(static_cast<std::uint8_t>(dac[5]), 0xf0);
  EXPECT_EQ(bench.amp(1).dacs[0], -16);
}

}  // namespace

namespace {

// The panel's short number text: a blank or "-", at most seven significant digits, no
// trailing zeros, no zero before the point ("0.5" is " .5", 10 is " 10").
std::string ShortText(float value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7g", std::fabs(static_cast<double>(value)));
  std::string text = digits;
  if (text.starts_with("0.")) text.erase(0, 1);
  return (value < 0 ? "-" : " ") + text;
}

// The library's gain text: the whole part, a point and four truncated decimals of a single.
std::string LibraryDecimals(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  const int whole = static_cast<int>(std::floor(magnitude));
  const int decimals = static_cast<int>(std::floor((magnitude - whole) * 10000.0));
  char text[32];
  std::snprintf(text, sizeof text, "%d.%04d", whole, decimals);
  return text;
}

struct TableRoad {
  sim::Table table;
  const char* command;
  const char* query;
};

constexpr TableRoad kRoads[] = {{sim::Table::Gain, "G", "G?"},
                                {sim::Table::Filter, "F", "F?"},
                                {sim::Table::Voltage, "V", "V?"},
                                {sim::Table::Current, "I", "I?"}};

// The number texts a value goes out in: the panel's (short text; a whole number for the
// filter) and the library's (four truncated decimals for the gain; "%d" or "%ld" of a whole
// filter or excitation, which is all its integer arguments can carry).
std::vector<std::string> Forms(sim::Table table, float value) {
  const bool whole = value == std::floor(value);
  if (table == sim::Table::Filter) return {std::to_string(std::lround(value))};
  std::vector<std::string> forms = {ShortText(value)};
  if (table == sim::Table::Gain) forms.push_back(LibraryDecimals(value));
  if (table != sim::Table::Gain && whole) forms.push_back(std::to_string(std::lround(value)));
  return forms;
}

// Every valid entry of every table, as the controller learns it from the table query, is
// accepted again in each form the panel and the library send, and reads back as that field.
void ExpectEveryEntrySelectable(Bench& bench, int slot) {
  for (const TableRoad& road : kRoads) {
    bench.setUp({"S " + std::to_string(slot)});
    if (!sim::TableInstalled(bench.card(slot), road.table)) continue;
    const std::string table = bench.send("Q5" + std::to_string(static_cast<int>(road.table))).reply;
    float previous = -1;
    for (std::size_t i = 0; i + 8 <= table.size(); i += 8) {
      const std::string field = table.substr(i, 8);
      const float value = std::stof(field);
      if (value <= previous) break;  // the filler after the valid entries
      previous = value;
      for (const std::string& form : Forms(road.table, value)) {
        const std::string command = road.command + form;
        EXPECT_EQ(bench.send(command).status, 0x40) << "slot " << slot << ": " << command;
        EXPECT_EQ(bench.send(road.query).reply, field) << "slot " << slot << ": " << command;
      }
    }
  }
}

TEST(EveryTableEntry, OfTheDefaultRackIsSelectedByThePanelsAndTheLibrarysTexts) {
  Bench bench;
  bench.rack.setDurations(std::chrono::milliseconds(0), std::chrono::milliseconds(0));  // slot 4 re-zeroes
  for (int slot : {1, 3, 4, 6, 17}) ExpectEveryEntrySelectable(bench, slot);
}

TEST(EveryTableEntry, AlsoWhereTheTextsRoundOrTruncate) {
  // Entries as the 8-character fields hold them, where the texts lose digits: 100.1 goes out
  // from the library as "100.0999", 12345.7 from the panel as a single's seven digits.
  sim::RackConfig config;
  config.cards[2] = sim::MakeAmplifier(1, 2, {}, {true, true, true, true});
  sim::AmplifierState& amp = *config.cards[2]->amp;
  amp.table(sim::Table::Gain).values = {0.3333, 1.7, 100.1, 2047.5, 12345.7, 9999999};
  amp.table(sim::Table::Filter).values = {1, 3, 333, 99999, 9999999};
  amp.table(sim::Table::Voltage).values = {0.0001, 0.3333, 7.125, 12.5};
  amp.table(sim::Table::Current).values = {0.015, 0.1, 3, 1000};
  Bench bench(config);
  ExpectEveryEntrySelectable(bench, 2);
}

}  // namespace
