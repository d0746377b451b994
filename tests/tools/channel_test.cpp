// kx81 show and kx81 set on the built-in rack: what the card holds afterwards, and the card's
// own refusals as messages.
#include <nlohmann/json.hpp>

#include "kx81_fixture.h"
#include "sim/card.h"

namespace kx81test {
namespace {

using Kx81Channel = Kx81Test;

TEST_F(Kx81Channel, ShowReadsTheCard) {
  const RunResult r = Run({"show", "1"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("gain          100\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("excitation    voltage 5 V, on"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("remote sense  on"), std::string::npos) << r.out;

  const auto doc = nlohmann::json::parse(Run({"show", "3", "--json"}).out);
  EXPECT_EQ(doc["gain"], 10);
  EXPECT_EQ(doc["input"], "TR");
  EXPECT_EQ(doc["excitation"]["kind"], "voltage");
  EXPECT_FALSE(doc["tables"].contains("current"));  // slot 3 has no current excitation
  EXPECT_EQ(doc["tables"]["voltage"].size(), 6u);
}

TEST_F(Kx81Channel, SetChangesTheCardAndShowsIt) {
  const RunResult r = Run({"set", "1", "--gain", "200", "--filter", "100", "--excitation", "2.5V", "--input", "vc",
                           "--autozero", "external", "--balance", "off", "--json"});
  ASSERT_EQ(r.exit, 0) << r.err;
  // The auto-zero started on Vcal cannot null: the settings stand, the user is told.
  EXPECT_NE(r.err.find("kx81: warning: slot 1 took the operating switches"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("status 0x10 auto-zero error"), std::string::npos) << r.err;
  const sim::AmplifierState& amp = *rack->card(1)->amp;
  EXPECT_EQ(amp.gain, 200);
  EXPECT_EQ(amp.filter, 100);
  EXPECT_EQ(amp.voltage, 2.5);  // a fraction: selected by its place in the table
  EXPECT_EQ(amp.input, sim::InputMode::VC);
  EXPECT_EQ(amp.opMode & 0x13, 0x11);  // auto-zero on, external, balance off
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["autoZero"], "external");
  EXPECT_EQ(doc["excitation"]["volts"], 2.5);

  ASSERT_EQ(Run({"set", "1", "--excitation", "2mA"}).exit, 0);
  EXPECT_EQ(amp.current, 2);
  EXPECT_NE(amp.opMode & 0x20, 0);  // current excitation selected
  ASSERT_EQ(Run({"set", "1", "--excitation", "off", "--gain", "12.5", "--variable"}).exit, 0);
  EXPECT_EQ(amp.opMode & 0x08, 0);
  EXPECT_TRUE(amp.variableGain);
}

struct Refusal {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(Kx81Channel, RefusalsNameTheValueAndTheTable) {
  const Refusal cases[] = {
      {{"set", "3", "--gain", "7"}, "slot 3 refused gain 7 (its table: 1 2 5 10 20 50 100 200 500 1000 2000 5000)"},
      {{"set", "3", "--filter", "50"}, "slot 3 refused filter 50 Hz (its table: 10 100 1000 10000 100000)"},
      {{"set", "3", "--excitation", "3V"}, "slot 3 refused voltage excitation 3 V (its table: 0.5 1 2 2.5 5 10)"},
      {{"set", "3", "--excitation", "1mA"}, "slot 3 refused current excitation 1 mA (its table: not fitted)"},
      {{"set", "3", "--excitation", "0.7V"}, "slot 3 has no voltage excitation 0.7 V (its table: 0.5 1 2 2.5 5 10); nothing was sent"},
      {{"set", "3", "--input", "R2"}, "slot 3 refused input R2"},
      {{"set", "3", "--balance", "on"}, "slot 3 refused the operating switches"},
      {{"show", "9"}, "slot 9 holds a digital i/o card (command set 3), not an amplifier channel"},
      {{"show", "2"}, "slot 2 holds no card (the instrument refused to select it)"},
  };
  for (const Refusal& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit, 1) << testing::PrintToString(c.args);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The instrument's own refusal decodes to its status bit.
  EXPECT_NE(Run({"set", "3", "--gain", "7"}).err.find("status 0x04 invalid parameter"), std::string::npos);
  EXPECT_EQ(rack->card(3)->amp->gain, 10);
}

// A refusal part-way leaves the changes before it in force: the failure names them, so the
// channel is not taken for unchanged.
TEST_F(Kx81Channel, RefusalPartWayNamesWhatWasTaken) {
  const RunResult r = Run({"set", "3", "--input", "VC", "--gain", "5", "--filter", "50", "--balance", "on"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("slot 3 refused filter 50 Hz (its table: 10 100 1000 10000 100000) (taken before it, and in "
                       "force: input VC, gain 5): return code 0x00040040"),
            std::string::npos) << r.err;
  EXPECT_EQ(rack->card(3)->amp->gain, 5);
  EXPECT_EQ(rack->card(3)->amp->input, sim::InputMode::VC);
  // A refusal of the first change names nothing else.
  EXPECT_EQ(Run({"set", "3", "--gain", "7", "--filter", "100"}).err.find("taken before it"), std::string::npos);
}

}  // namespace
}  // namespace kx81test
