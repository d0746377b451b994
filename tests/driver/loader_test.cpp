// Loading the board driver by file name: missing driver, missing routine, retry at each call
// while it is not loaded, and release by WEP.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gpib_driver.h"
#include "kx81cal.h"

namespace {

namespace fs = std::filesystem;

class DriverLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kx81cal-loader-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "libgpibdrv-under-test.so").string();
    kx81::hooks::SetDriverFileName(path_.c_str());
  }
  void TearDown() override {
    kx81::hooks::SetDriverFileName(nullptr);
    fs::remove_all(dir_);
  }
  void Install(const char* built) { fs::copy_file(built, path_, fs::copy_options::overwrite_existing); }

  fs::path dir_;
  std::string path_;
};

TEST_F(DriverLoading, MissingDriverGives32WithoutDriverError) {
  EXPECT_EQ(kx81DoAzro(), 32);
  std::int16_t v = 3;
  EXPECT_EQ(kx81RdDigType(0, &v), 32);
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(kx81::hooks::DriverLoaded());
}

TEST_F(DriverLoading, DriverWithoutOneRoutineIsNotUsed) {
  Install(KX_STUB_DRIVER_PARTIAL);
  EXPECT_EQ(kx81DoAzro(), 32);
  EXPECT_FALSE(kx81::hooks::DriverLoaded());
}

TEST_F(DriverLoading, RetriedAtEachCallUntilItLoads) {
  EXPECT_EQ(kx81DoAzro(), 32);
  Install(KX_STUB_DRIVER);
  EXPECT_EQ(kx81DoAzro(), 0);
  EXPECT_TRUE(kx81::hooks::DriverLoaded());
}

TEST_F(DriverLoading, WepReleasesTheDriverAndTheNextCallLoadsItAgain) {
  EXPECT_EQ(WEP(0), 1);  // nothing loaded yet
  Install(KX_STUB_DRIVER);
  ASSERT_EQ(kx81ResetCal(), 0);
  EXPECT_EQ(WEP(-5), 1);
  EXPECT_FALSE(kx81::hooks::DriverLoaded());
  std::int16_t mode = 9;
  EXPECT_EQ(kx81RdSysMode(1, &mode), 0);
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(kx81::hooks::DriverLoaded());
}

}  // namespace
