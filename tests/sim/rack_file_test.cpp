// Rack files: the example loads into the rack it describes; a bad file gives one message
// that names the field at fault, and no instrument.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "bench.h"
#include "sim/instrument_factory.h"
#include "sim/rack_file.h"

namespace {

using simtest::Bench;

TEST(RackFile, ExampleDescribesItsRack) {
  std::string error;
  const auto file = sim::LoadRackFile(SIM_EXAMPLE_RACK, &error);
  ASSERT_TRUE(file) << error;
  Bench bench(file->rack);
  EXPECT_EQ(bench.rack.primaryAddress(), 29);
  bench.setUp({"S 2"});
  EXPECT_EQ(bench.send("G?").reply, " 100.000");
  EXPECT_EQ(bench.send("X?").reply, "0.1000");
  EXPECT_EQ(bench.send("C1D?").reply, "\x4B");
  EXPECT_EQ(bench.send("Q52").reply.substr(0, 32), " 10.0000 100.000 1000.00 10000.0");
  EXPECT_EQ(bench.amp(2).dacs, (std::array<int, 4>{12, 0, -3, 2100}));
  EXPECT_EQ(bench.card(2).eeprom[0x601], 12);
  bench.setUp({"S 8"});
  EXPECT_EQ(bench.send("G?").reply, "*12.5000");
  EXPECT_EQ(bench.send("C1E1").status, 0x60);
  EXPECT_EQ(bench.card(20).commandSet, 7);
  EXPECT_EQ(bench.send("Q0").reply, "KX8100") << "the file's reply fault";
  bench.setUp({"S 5"});
  EXPECT_EQ(bench.send("C1D?").reply, "\x19");
  EXPECT_EQ(bench.send("Q55").reply.substr(32), "-1.0000 ") << "a resistor position left out is not fitted";
  EXPECT_EQ(bench.send("I 1").status, 0x44) << "no current excitation on slot 5";
}

struct BadCase {
  const char* text;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.text; }

class BadFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFile, NamesTheFieldAndGivesNoRack) {
  std::string error;
  EXPECT_FALSE(sim::ParseRackFile(GetParam().text, &error));
  EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Fields, BadFile, ::testing::Values(
    BadCase{"{", "rack: not valid JSON"},
    BadCase{"[]", "rack: must be an object"},
    BadCase{"{}", "rack: needs \"slots\""},
    BadCase{R"({"slots": [], "adress": 3})", "rack.adress: unknown field"},
    BadCase{R"({"slots": [], "address": 31})", "rack.address: must be within 0..30"},
    BadCase{R"({"slots": [{"slot": 200, "commandSet": 1}]})", "rack.slots[0].slot: must be within 0..127"},
    BadCase{R"({"slots": [{"commandSet": 1}]})", "rack.slots[0]: needs \"slot\""},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1}, {"slot": 1, "commandSet": 3}]})",
            "rack.slots[1].slot: slot 1 is described twice"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "serial": "123456789"}]})",
            "rack.slots[0].serial: must have at most 8 characters"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "options": ["balance", "turbo"]}]})",
            "rack.slots[0].options[1]: unknown option \"turbo\""},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "tables": {"gain": [1, 10, 5]}}]})",
            "rack.slots[0].tables.gain[2]: table entries must ascend"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "tables": {"filter": [1,2,3,4,5,6,7,8,9]}}]})",
            "rack.slots[0].tables.filter: must hold 1..8 entries"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "settings": {"gain": 3}}]})",
            "rack.slots[0].settings.gain: must be an entry of its table"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "settings": {"input": "XX"}}]})",
            "rack.slots[0].settings.input: must be one of the input codes TR, VC, R1, R2, S1, S2, MV, MI, MX"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 2, "options": ["gainTable"], "settings": {"balance": true}}]})",
            "rack.slots[0].settings.balance: the card lacks this option"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "options": ["gainTable"], "settings": {"input": "VC"}}]})",
            "rack.slots[0].settings.input: the card lacks this input"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 2, "options": ["voltageExcitation"], "settings": {"excitation": "current"}}]})",
            "rack.slots[0].settings.excitation: the card lacks this excitation"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 5, "options": ["rcal1"], "settings": {"attenuator": 0.1}}]})",
            "rack.slots[0].settings.attenuator: the card lacks the Vcal option"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "settings": {"dacs": {"balance": -1}}}]})",
            "rack.slots[0].settings.dacs.balance: must be within 0..4095"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 3, "settings": {}}]})",
            "rack.slots[0].settings: only amplifier cards (command sets 0, 1, 2, 5) have it"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "eeprom": {"0x900": 1}}]})",
            "rack.slots[0].eeprom.0x900: must be within 0..2047"},
    BadCase{R"({"slots": [{"slot": 1, "commandSet": 1, "eeprom": {"0x10": "z"}}]})",
            "rack.slots[0].eeprom.0x10: must be an integer"},
    BadCase{R"({"slots": [], "faults": {"replies": [{"pattern": "Q0", "kind": "late"}]}})",
            "rack.faults.replies[0].kind: must be \"short\" or \"garbled\""},
    BadCase{R"({"slots": [], "faults": {"commandStatus": [{"opcode": 148}]}})",
            "rack.faults.commandStatus[0]: needs \"word\""}));

TEST(RackFile, TableEntriesAreKeptAsTheEightCharacterFieldShowsThem) {
  // The controller learns a table from its 8-character fields and sends those numbers back:
  // an entry finer than its field would be refused when it is selected again.
  std::string error;
  const auto file = sim::ParseRackFile(R"({"slots": [{"slot": 1, "commandSet": 1,
      "tables": {"gain": [1, 100.0005, 2000.0049]}}]})", &error);
  ASSERT_TRUE(file) << error;
  Bench bench(file->rack);
  bench.setUp({"S 1"});
  const std::string table = bench.send("Q51").reply;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string field = table.substr(i * 8, 8);
    EXPECT_EQ(bench.send("G" + field).status, 0x40) << "G" << field;
    EXPECT_EQ(bench.send("G?").reply, field);
  }
  EXPECT_FALSE(sim::ParseRackFile(R"({"slots": [{"slot": 1, "commandSet": 1,
      "tables": {"filter": [1000.001, 1000.002]}}]})", &error)) << "both read 1000.00";
  EXPECT_EQ(error, "rack.slots[0].tables.filter[1]: table entries must ascend");
}

TEST(RackFile, ACardWithoutModelReportsTheModelOfItsCommandSet) {
  std::string error;
  const auto file = sim::ParseRackFile(R"({"slots": [{"slot": 1, "commandSet": 3}, {"slot": 2, "commandSet": 2},
      {"slot": 3, "commandSet": 7}]})", &error);
  ASSERT_TRUE(file) << error;
  Bench bench(file->rack);
  for (const auto& [slot, model] : {std::pair{1, "8140    "}, std::pair{2, "8110    "}, std::pair{3, "        "}}) {
    bench.setUp({"S " + std::to_string(slot)});
    EXPECT_EQ(bench.send("Q56").reply, model) << "slot " << slot;
  }
}

TEST(RackFile, IntegerTextsAreHexadecimalWithTheirPrefixOrElseDecimal) {
  // An address written "0600" is six hundred, not an octal 384 that lands somewhere else.
  std::string error;
  const auto file = sim::ParseRackFile(R"({"slots": [{"slot": 1, "commandSet": 1,
      "eeprom": {"0600": 7, "0x601": 8, "0X1f": 9, "10": 11}}]})", &error);
  ASSERT_TRUE(file) << error;
  const auto& eeprom = file->rack.cards[1]->eeprom;
  EXPECT_EQ(eeprom[600], 7);
  EXPECT_EQ(eeprom[0x601], 8);
  EXPECT_EQ(eeprom[0x1f], 9);
  EXPECT_EQ(eeprom[10], 11);
  for (const char* bad : {" 5", "5 ", "0x", "+0x5", "1e3", ""}) {
    const std::string text = std::string(R"({"slots": [{"slot": 1, "commandSet": 1, "eeprom": {")") + bad + R"(": 1}}]})";
    EXPECT_FALSE(sim::ParseRackFile(text, &error)) << "\"" << bad << "\"";
    EXPECT_EQ(error, std::string("rack.slots[0].eeprom.") + bad + ": must be an integer");
  }
}

TEST(InstrumentFactory, BuiltInRackFileRackOrOneMessage) {
  std::string error;
  auto builtIn = sim::MakeInstrument("", &error);
  ASSERT_TRUE(builtIn.device);
  EXPECT_EQ(builtIn.device->primaryAddress(), 29);
  EXPECT_FALSE(builtIn.boardNotCic);

  const std::string path = ::testing::TempDir() + "sim_rack_cic.json";
  std::ofstream(path) << R"({"board": 2, "boardNotControllerInCharge": true, "address": 5,
                             "slots": [{"slot": 0, "commandSet": 3}]})";
  auto fromFile = sim::MakeInstrument(path, &error);
  ASSERT_TRUE(fromFile.device) << error;
  EXPECT_EQ(fromFile.board, 2);
  EXPECT_TRUE(fromFile.boardNotCic);
  EXPECT_EQ(fromFile.device->primaryAddress(), 5);

  auto missing = sim::MakeInstrument("/nonexistent/rack.json", &error);
  EXPECT_FALSE(missing.device);
  EXPECT_EQ(error, "rack file /nonexistent/rack.json: cannot be read: No such file or directory");
}

// A path that names no regular file, or a file past the 4 MiB limit, is refused without
// reading it whole: a device such as /dev/zero would otherwise be read until memory ran out
// (the test names the harmless /dev/null; the settings fuzz target tries /dev/zero).
TEST(RackFile, OnlyARegularFileOfAtMost4MiBIsRead) {
  const std::string big = ::testing::TempDir() + "sim_rack_big.json";
  {
    // Valid JSON all the way (one long string), so only its size can refuse it.
    std::ofstream out(big);
    out << "{\"systemId\": \"" << std::string(4 * 1024 * 1024, 'x') << "\"}";
  }
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/null", "rack file /dev/null: not a regular file"},
      {::testing::TempDir(), "rack file " + ::testing::TempDir() + ": not a regular file"},
      {big, "rack file " + big + ": larger than 4 MiB"},
  };
  for (const auto& [path, message] : cases) {
    std::string error;
    EXPECT_FALSE(sim::LoadRackFile(path, &error)) << path;
    EXPECT_EQ(error, message);
  }
  std::remove(big.c_str());
}

}  // namespace
