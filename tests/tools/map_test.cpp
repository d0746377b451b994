// kx81 map on the built-in rack and on small rack files.
#include <nlohmann/json.hpp>

#include "kx81_fixture.h"

namespace kx81test {
namespace {

using Kx81Map = Kx81Test;

TEST_F(Kx81Map, TableListsEveryCard) {
  const RunResult r = Run({"map"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("SLOT"), std::string::npos);
  // The built-in rack: slots 1 3 4 6 9 12 17, one line each after the header.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8);
  EXPECT_NE(r.out.find("digital i/o"), std::string::npos);
  EXPECT_NE(r.out.find("8110-A"), std::string::npos);
  EXPECT_EQ(r.err, "");  // not a terminal: no progress bar
}

TEST_F(Kx81Map, JsonHasIdentityAndOptions) {
  const RunResult r = Run({"map", "--json"}, /*terminal=*/true);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");  // --json: no progress bar even on a terminal
  const auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc.size(), 7u);
  EXPECT_EQ(doc[1]["slot"], 3);
  EXPECT_EQ(doc[1]["commandSet"], 2);
  EXPECT_EQ(doc[1]["digitizer"], 2);
  EXPECT_EQ(doc[1]["kind"], "amplifier");
  const auto& options = doc[1]["options"];
  EXPECT_NE(std::find(options.begin(), options.end(), "externalAutoZero"), options.end());
  EXPECT_EQ(std::find(options.begin(), options.end(), "balance"), options.end());
  EXPECT_EQ(doc[3]["optionsInHardware"], true);  // slot 6, old style
  EXPECT_EQ(doc[4]["kind"], "digital i/o");
}

TEST_F(Kx81Map, ProgressBarOnlyOnATerminal) {
  const RunResult r = Run({"map"}, /*terminal=*/true);
  ASSERT_EQ(r.exit, 0);
  EXPECT_NE(r.err.find("mapping ["), std::string::npos);
  EXPECT_NE(r.err.find("7/7"), std::string::npos);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);  // the bar never reaches the table
}

TEST_F(Kx81Map, EmptyRackAndMissingInstrument) {
  UseRackFile(R"({"slots": []})");
  RunResult r = Run({"map"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_NE(r.out.find("no cards"), std::string::npos);
  EXPECT_EQ(Run({"map", "--json"}).out, "[]\n");

  UseRackFile(R"({"poweredOn": false, "slots": []})");
  r = Run({"map"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("GPIB error 2 ENOL"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(Kx81Map, AnotherAddressFindsNothing) {
  const RunResult r = Run({"--address", "5", "map"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("kx81: reading the system configuration"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kx81test
