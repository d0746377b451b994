// The kx81 program as a user runs it: each run a fresh process on a rack file, the global
// options reaching the board driver, exit codes, and the progress bar only on a terminal.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Slot 3 holds the same card in both racks; rack "after" has 16 calibration bytes changed and
// fails the write of address 0x0705 with the invalid-parameter bit.
constexpr const char* kBefore = R"({"slots": [{"slot": 3, "commandSet": 2, "digitizer": 2, "serial": "K1100932",
  "model": "8110-A", "eeprom": {"0x700": 16, "0x701": 17, "0x702": 18, "0x703": 19, "0x704": 20, "0x705": 21,
  "0x706": 22, "0x707": 23}}]})";
constexpr const char* kAfter = R"({"slots": [{"slot": 3, "commandSet": 2, "digitizer": 2, "serial": "K1100932",
  "model": "8110-A"}],
  "faults": {"statusBits": [{"pattern": ">000008a00705??", "bits": 4}]}})";

struct Outcome {
  int exit;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of each test's own: ctest runs the tests side by side, and other checkouts on this
// machine may run the same tests at the same time.
std::string TestFolder() {
  return ::testing::TempDir() + "kx81_program_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "_" + std::to_string(getpid());
}

// Runs a shell command line, its output caught in the test's folder.
Outcome Shell(const std::string& line) {
  const std::string out = TestFolder() + "/out", err = TestFolder() + "/err";
  const int status = std::system((line + " >" + out + " 2>" + err + " </dev/null").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

Outcome Kx81(const std::string& args) { return Shell(std::string(KX81_PROGRAM) + " " + args); }

class Kx81Program : public ::testing::Test {
 protected:
  Kx81Program() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(before) << kBefore;
    std::ofstream(after) << kAfter;
  }
  ~Kx81Program() override { std::filesystem::remove_all(dir); }
  std::string dir = TestFolder();
  std::string before = dir + "/before.json", after = dir + "/after.json", image = dir + "/card.json";
};

TEST_F(Kx81Program, RackWriteFaultPartWayExitsOneWithTheAddresses) {
  ASSERT_EQ(Kx81("--rack " + before + " eeprom dump 3 -o " + image).exit, 0);
  const Outcome r = Kx81("eeprom restore " + image + " 3 --rack " + after);
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_NE(r.out.find("stored and read back 5 bytes: 0x0700-0x0704"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the write failed at 0x0705: it reads back 0x15"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not written: 2 bytes, 0x0706-0x0707"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "kx81: restoring slot 3 from " + image + " stopped at the write of 0x0705: return code 0x00040040: "
                   "result 64 instrument error, status 0x04 invalid parameter, GPIB error 0\n");
  // Each run starts the rack afresh: the card in "after" differs from the image again.
  EXPECT_EQ(Kx81("--rack " + after + " eeprom verify " + image + " 3").exit, 1);
  EXPECT_EQ(Kx81("--rack " + before + " eeprom verify " + image + " 3").exit, 0);
}

TEST_F(Kx81Program, ExitCodesAndOptions) {
  EXPECT_EQ(Kx81("--help").exit, 0);
  EXPECT_EQ(Kx81("eeprom restore --help").exit, 0);
  EXPECT_EQ(Kx81("--rack " + before + " show").exit, 2);
  EXPECT_EQ(Kx81("--rack " + dir + "/missing.json map").exit, 2);
  const Outcome bogus = Kx81("--backend bogus map");
  EXPECT_EQ(bogus.exit, 1);
  EXPECT_NE(bogus.err.find("result 32 GPIB failure"), std::string::npos) << bogus.err;
  // The trace option reaches the board driver.
  const std::string trace = dir + "/bus.txt";
  ASSERT_EQ(Kx81("--rack " + before + " --trace " + trace + " map").exit, 0);
  EXPECT_NE(Slurp(trace).find("Send board=0 addr=29 \"Q2\\n\""), std::string::npos) << Slurp(trace);
  EXPECT_EQ(Kx81("--rack " + before + " --address 7 map").exit, 1);
  // A bare name is a rack installed with the board driver, as GPIBDRV_RACK takes it.
  const Outcome installed = Kx81("--rack example map");
  EXPECT_EQ(installed.exit, 0) << installed.err;
  EXPECT_NE(installed.out.find("K1300901"), std::string::npos) << installed.out;
}

// Output that never reached its place is a failure: an image dumped through standard output
// into a full disk is no backup.
TEST_F(Kx81Program, UnwrittenOutputExitsOne) {
  for (const char* args : {"eeprom dump 3", "map", "--json map"}) {
    const Outcome r = Shell("(" + std::string(KX81_PROGRAM) + " --rack " + before + " " + args + " >/dev/full)");
    EXPECT_EQ(r.exit, 1) << args;
    EXPECT_NE(r.err.find("kx81: writing standard output failed"), std::string::npos) << r.err;
  }
  // Readings stop at the first block the file could not take.
  const Outcome read = Shell("(" + std::string(KX81_PROGRAM) + " --rack " + before +
                             " read 3 -n 128 --count 100000000 --csv /dev/full)");
  EXPECT_EQ(read.exit, 1);
  EXPECT_NE(read.err.find("kx81: writing /dev/full failed: No space left on device; "), std::string::npos) << read.err;
}

TEST_F(Kx81Program, ProgressBarOnlyOnATerminal) {
  const Outcome piped = Kx81("--rack " + before + " eeprom dump 3 -o " + image);
  EXPECT_EQ(piped.exit, 0);
  EXPECT_EQ(piped.err, "");
  // script(1) gives the program a terminal.
  const Outcome tty = Shell("script -qec '" + std::string(KX81_PROGRAM) + " --rack " + before + " eeprom dump 3 -o " +
                            image + "' /dev/null");
  EXPECT_EQ(tty.exit, 0);
  EXPECT_NE(tty.out.find("reading slot 3 ["), std::string::npos) << tty.out;
  EXPECT_NE(tty.out.find("2048/2048"), std::string::npos);
  const Outcome json = Shell("script -qec '" + std::string(KX81_PROGRAM) + " --rack " + before + " --json map' /dev/null");
  EXPECT_EQ(json.out.find("mapping ["), std::string::npos) << json.out;
  // Lines printed while the bar runs begin on a line of their own: the bar is erased first.
  const Outcome backup = Shell("script -qec '" + std::string(KX81_PROGRAM) + " --rack " + before + " backup " + dir +
                               "/backup' /dev/null");
  EXPECT_EQ(backup.exit, 0) << backup.out;
  EXPECT_NE(backup.out.find("\r\x1b[Kslot 3: 8110-A K1100932"), std::string::npos) << backup.out;
  EXPECT_EQ(backup.out.find("2048slot"), std::string::npos) << backup.out;
}

}  // namespace
