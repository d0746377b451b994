// The default device of the sim backend: the simulated rack the settings describe, reached
// through the bus engine with no set-up at all; and what a rack file can change about it.
#include <filesystem>
#include <fstream>

#include "bus_test_util.h"

namespace {

using namespace gpibdrv_test;

constexpr std::chrono::milliseconds kShortTimeout{100};

class RackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gpibdrv::simbus::Reset();
    gpibdrv::simbus::SetTimeout(kShortTimeout);
  }
  void TearDown() override { gpibdrv::simbus::Reset(); }

  /// A rack file in the temporary directory, removed with the fixture.
  std::string WriteRack(const std::string& text) {
    file_ = std::filesystem::temp_directory_path() / ("gpibdrv-rack-" + std::to_string(getpid()) + ".json");
    std::ofstream(file_) << text;
    return file_.string();
  }
  ~RackTest() override {
    if (!file_.empty()) std::filesystem::remove(file_);
  }

 private:
  std::filesystem::path file_;
};

TEST_F(RackTest, BuiltInRackAnswersAt29OnBoard0AndCompletesWithSrq) {
  const Addr4882_t candidates[] = {kAddress, GPIB_NOADDR};
  Addr4882_t found = 0;
  FindLstn(kBoard, candidates, &found, 1);
  ASSERT_FALSE(Failed()) << iberr;
  EXPECT_EQ(found, kAddress);

  SendText("S1");
  ASSERT_FALSE(Failed()) << iberr;
  EXPECT_EQ(WaitForSrq(), 1);
  EXPECT_EQ(PollStatus() & 0x40, 0x40);
  EXPECT_EQ(WaitForSrq(), 0);
}

TEST_F(RackTest, RackFileMovesTheInstrumentAndTakesControllerInChargeAway) {
  ScopedEnv rack("GPIBDRV_RACK", WriteRack(R"({"address": 12, "board": 1,
      "boardNotControllerInCharge": true, "slots": []})"));
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::SetTimeout(kShortTimeout);
  Send(1, 12, "S1", 2, GPIB_NLend);
  EXPECT_EQ(iberr, GPIB_ECIC);
  SendIFC(1);
  EXPECT_FALSE(Failed());
  Send(1, 12, "S1", 2, GPIB_NLend);
  EXPECT_FALSE(Failed()) << iberr;
  short result = 0;
  WaitSRQ(1, &result);
  EXPECT_EQ(result, 1);
  SendText("S1");
  EXPECT_EQ(iberr, GPIB_ENOL);
}

TEST_F(RackTest, BadRackFileIsReportedOnceAndEveryRoutineFailsWithEdvr) {
  ScopedEnv rack("GPIBDRV_RACK", WriteRack(R"({"address": 99, "slots": []})"));
  testing::internal::CaptureStderr();
  gpibdrv::simbus::Reset();
  SendText("S1");
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
  SendIFC(kBoard);
  EXPECT_EQ(iberr, GPIB_EDVR);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("address"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST_F(RackTest, MissingRackFileIsReported) {
  ScopedEnv rack("GPIBDRV_RACK", "/nonexistent/rack.json");
  testing::internal::CaptureStderr();
  gpibdrv::simbus::Reset();
  DevClear(kBoard, kAddress);
  EXPECT_EQ(iberr, GPIB_EDVR);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/rack.json"), std::string::npos);
}

// A bare name is looked up among the racks that come with the driver (here: the build tree's
// copy of the example rack, as a package finds its installed one); other names stay paths.
TEST_F(RackTest, BareRackNameFindsTheRackFilesBesideTheDriver) {
  struct Case {
    const char* setting;
    bool loads;
  };
  for (const Case& c : {Case{"example", true}, Case{"example.json", true}, Case{"no-such-rack", false}}) {
    SCOPED_TRACE(c.setting);
    ScopedEnv rack("GPIBDRV_RACK", c.setting);
    testing::internal::CaptureStderr();
    gpibdrv::simbus::Reset();
    gpibdrv::simbus::SetTimeout(kShortTimeout);
    SendText("S1");
    const std::string err = testing::internal::GetCapturedStderr();
    if (!c.loads) {
      EXPECT_EQ(iberr, GPIB_EDVR);
      EXPECT_NE(err.find("no-such-rack"), std::string::npos) << err;
      continue;
    }
    // A rack file that was not found would leave the driver failing every call.
    EXPECT_FALSE(Failed()) << iberr << " " << err;
    EXPECT_EQ(err, "");
  }
}

}  // namespace
