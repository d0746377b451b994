// kx81 read on a rack whose channels read fixed values: the samples decoded high byte first,
// in volts by the digitizer's full scale, as text, JSON lines and CSV.
#include <csignal>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "kx81_fixture.h"

namespace kx81test {
namespace {

// Vcal with every offset and noise source at 0: slot 2 (16-bit) reads 1 V x 5 = 5 V, i.e.
// 16384 counts (bytes 0x40 0x00); slot 5 (12-bit) reads -1.25 V x 2 = -2.5 V, -512 counts.
constexpr const char* kFixedRack = R"({"slots": [
 {"slot": 2, "commandSet": 2, "digitizer": 2, "settings": {"gain": 5, "input": "VC"},
  "signal": {"vcalVolts": 1, "inputOffsetUv": 0, "outputOffsetMv": 0, "noiseUv": 0, "converterNoiseCounts": 0}},
 {"slot": 5, "commandSet": 1, "digitizer": 0, "settings": {"gain": 2, "input": "VC"},
  "signal": {"vcalVolts": -1.25, "inputOffsetUv": 0, "outputOffsetMv": 0, "noiseUv": 0, "converterNoiseCounts": 0}},
 {"slot": 9, "commandSet": 3, "digitizer": 3}]})";

class Kx81Read : public Kx81Test {
 protected:
  Kx81Read() { UseRackFile(kFixedRack); }
  std::string csvPath = TestFolder() + "/readings.csv";
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Kx81Read, FixedReadingsInVolts) {
  RunResult r = Run({"read", "2", "-n", "3"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
  EXPECT_NE(r.out.find("  2  16384  5.000000 V\n"), std::string::npos) << r.out;

  r = Run({"read", "5", "-n", "2", "--count", "3", "--json"});
  ASSERT_EQ(r.exit, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  long expectIndex = 0;
  while (std::getline(lines, line)) {
    const auto doc = nlohmann::json::parse(line);
    EXPECT_EQ(doc["counts"], -512);
    EXPECT_EQ(doc["volts"], -2.5);
    EXPECT_EQ(doc["index"], expectIndex);
    EXPECT_EQ(doc["block"], expectIndex++ / 2);
    EXPECT_TRUE(doc["time"].get<std::string>().ends_with("Z"));
  }
  EXPECT_EQ(expectIndex, 6);
}

TEST_F(Kx81Read, CsvHasOneHeaderAndCrlfRecords) {
  const RunResult r = Run({"read", "2", "-n", "128", "--count", "2", "--csv", csvPath}, /*terminal=*/true);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("reading ["), std::string::npos);  // a progress bar on the terminal
  const std::string csv = Slurp(csvPath);
  EXPECT_TRUE(csv.starts_with("time,block,index,counts,volts\r\n")) << csv.substr(0, 80);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 257);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\r'), 257);
  EXPECT_NE(csv.find(",1,255,16384,5.000000\r\n"), std::string::npos);
}

TEST_F(Kx81Read, FailurePartWayKeepsWhatWasRead) {
  FailFromNth("R1D", 3, 0x08);  // the third block meets a converter fault
  const RunResult r = Run({"read", "2", "-n", "4", "--count", "5", "--csv", csvPath});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("block 2) failed after 8 readings in " + csvPath), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("status 0x08 converter error"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  const std::string csv = Slurp(csvPath);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 9);  // header and the 8 readings
}

TEST_F(Kx81Read, InterruptKeepsTheReadingsTaken) {
  auto blocks = std::make_shared<int>(0);
  InterceptMessages([blocks](std::string_view message, sim::Rack&) {
    if (message.starts_with("R1D") && ++*blocks == 2) std::raise(SIGINT);  // Ctrl+C during the 2nd block
    return std::string(message);
  });
  const RunResult r = Run({"read", "2", "-n", "4", "--count", "100", "--csv", csvPath});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("reading slot 2 was interrupted after 8 readings in " + csvPath), std::string::npos) << r.err;
  const std::string csv = Slurp(csvPath);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 9);
}

TEST_F(Kx81Read, Refusals) {
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* message;
  } cases[] = {
      {{"read", "9"}, 1, "slot 9 holds a digital i/o card: it gives no readings"},
      {{"read", "3"}, 1, "slot 3 holds no card"},
      {{"read", "2", "-n", "129"}, 2, "-n"},
      {{"read", "2", "-n", "0"}, 2, "-n"},
      {{"read", "2", "--count", "0"}, 2, "--count"},
      {{"read", "2", "--csv", "/nonexistent/dir/x.csv"}, 2, "cannot write the CSV file /nonexistent/dir/x.csv"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit, c.exit) << testing::PrintToString(c.args);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << testing::PrintToString(c.args) << "\n" << r.err;
  }
}

}  // namespace
}  // namespace kx81test
