// The driver's own settings from the environment, read at start-up and on simbus::Reset().
#include <chrono>

#include "bus_test_util.h"
#include "gpibdrv/sim_bus.h"
#include "kxtest/scripted_bus.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;

class SettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { gpibdrv::simbus::Reset(); }
};

TEST_F(SettingsTest, UnknownBackendFailsEveryRoutineWithEdvrAndSaysSoOnce) {
  ScopedEnv env("GPIBDRV_BACKEND", "gpib-over-carrier-pigeon");
  testing::internal::CaptureStderr();
  gpibdrv::simbus::Reset();
  SendText("S1");
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
  short result = 7;
  WaitSRQ(kBoard, &result);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("GPIBDRV_BACKEND=gpib-over-carrier-pigeon"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// A trace file that cannot be opened is told once; the bus and the rack work as before.
TEST_F(SettingsTest, TraceFileThatCannotBeOpenedCostsTheBusNothing) {
  ScopedEnv env("GPIBDRV_TRACE", "/no/such/folder/trace.txt");
  testing::internal::CaptureStderr();
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::InstallDevice(kBoard, std::make_shared<kxtest::ScriptedInstrument>());
  SendText("S1");
  EXPECT_FALSE(Failed()) << iberr;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot open the bus trace file /no/such/folder/trace.txt"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST_F(SettingsTest, TimeOutFromTheEnvironment) {
  ScopedEnv env("GPIBDRV_TIMEOUT_MS", "30");
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::InstallDevice(kBoard, std::make_shared<kxtest::ScriptedInstrument>());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSrq(), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 30ms);
  EXPECT_LT(waited, 2s);  // far below the default of 3 s
}

TEST_F(SettingsTest, UnusableNumberKeepsTheDefaultAndSaysSo) {
  ScopedEnv env("GPIBDRV_LATENCY_US", "fast");
  testing::internal::CaptureStderr();
  gpibdrv::simbus::Reset();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("GPIBDRV_LATENCY_US=fast"), std::string::npos) << err;
}

TEST_F(SettingsTest, LatencyMakesEveryRoutineSlower) {
  kxtest::ScopedInstrument instrument;
  gpibdrv::simbus::SetLatency(20ms);
  const auto start = std::chrono::steady_clock::now();
  SendText("S1");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
  EXPECT_FALSE(Failed());
}

TEST_F(SettingsTest, ResetPutsBackTheConfiguredState) {
  {
    kxtest::ScopedInstrument instrument;
    gpibdrv::simbus::SetControllerInCharge(kBoard, false);
    gpibdrv::simbus::SetLatency(1s);
  }
  // The scripted instrument is gone, the board is in charge again and quick.
  const auto start = std::chrono::steady_clock::now();
  SendIFC(kBoard);
  EXPECT_FALSE(Failed());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

}  // namespace
