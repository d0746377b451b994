// Bad command lines: exit code 2, a message that says what is wrong, and nothing on the bus.
#include "kx81_fixture.h"

namespace kx81test {
namespace {

using Kx81Usage = Kx81Test;

struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(Kx81Usage, RefusedBeforeTheBus) {
  const UsageCase cases[] = {
      {{}, "kx81 needs a command: map, show, set, read, eeprom, backup"},
      {{"frobnicate"}, "unknown command \"frobnicate\""},
      {{"eeprom"}, "kx81 eeprom needs a command: dump, restore, verify"},
      {{"eeprom", "frobnicate"}, "unknown command \"frobnicate\"; kx81 eeprom has dump, restore, verify"},
      {{"show", "1", "2"}, "not expected: 2 (kx81 show --help tells more)"},
      {{"show"}, "CH is required"},
      {{"show", "200"}, "CH: 200 is not a slot number (0..127)"},
      {{"show", "three"}, "CH: three is not a slot number (0..127)"},
      {{"read", "1.5"}, "CH: 1.5 is not a slot number (0..127)"},
      {{"--address", "31", "map"}, "--address"},
      {{"--board", "-1", "map"}, "--board"},
      {{"--rack", "/nonexistent/rack.json", "map"}, "/nonexistent/rack.json"},
      {{"--trace", "/nonexistent/bus.txt", "map"}, "--trace: /nonexistent/bus.txt: there is no folder /nonexistent"},
      {{"--trace", "/", "map"}, "--trace: /: it is a folder"},
      {{"set", "1"}, "nothing to set"},
      {{"backup", ""}, "backup: the folder name is empty"},
      {{"set", "1", "--excitation", "5W"}, "expected off, on, a voltage"},
      {{"set", "1", "--input", "XX"}, "expected one of TR VC"},
      {{"set", "1", "--autozero", "sometimes"}, "--autozero"},
      {{"set", "1", "--filter", "10.5"}, "whole number of hertz"},
      {{"set", "1", "--variable"}, "--variable needs --gain"},
      {{"set", "1", "--gain", "abc"}, "--gain"},
      {{"set", "1", "--gain", "-5"}, "--gain takes a positive number below 32768, not -5"},
      {{"set", "1", "--gain", "nan"}, "--gain takes a positive number"},
      {{"set", "1", "--gain", "40000"}, "--gain takes a positive number"},
  };
  for (const UsageCase& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit, 2) << testing::PrintToString(c.args) << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.err;
    // One line, named as the program's every other message.
    EXPECT_TRUE(r.err.starts_with("kx81: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(busCalls(), 0);
}

TEST_F(Kx81Usage, HelpOnEveryLevelExitsZero) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"map", "--help"}, {"show", "--help"}, {"set", "--help"}}) {
    const RunResult r = Run(args);
    EXPECT_EQ(r.exit, 0) << testing::PrintToString(args);
    EXPECT_NE(r.out.find("Usage:"), std::string::npos) << r.out;
  }
  EXPECT_NE(Run({"set", "--help"}).out.find("--autozero"), std::string::npos);
  EXPECT_EQ(busCalls(), 0);
}

}  // namespace
}  // namespace kx81test
