// The library and the panel load the driver by its file name and bind its routines by name;
// whatever they get must be the very instance a test talks to (same bus, same globals).
#include <dlfcn.h>

#include <string>

#include "bus_test_util.h"
#include "kxtest/scripted_bus.h"

namespace {

using namespace gpibdrv_test;

class LoadingTest : public kxtest::ScriptedBusTest {
 protected:
  void SetUp() override {
    handle = dlopen(GPIBDRV_FILE_NAME, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle) dlclose(handle);
  }
  void* handle = nullptr;
};

// This executable reads ibsta directly, so it holds a copy of the globals; a loader that
// binds them by name must still see every outcome.
TEST_F(LoadingTest, GlobalsBoundByNameShowTheSameOutcome) {
  const auto* boundSta = static_cast<const int*>(dlsym(handle, "ibsta"));
  const auto* boundErr = static_cast<const int*>(dlsym(handle, "iberr"));
  const auto* boundCnt = static_cast<const int*>(dlsym(handle, "ibcnt"));
  const auto* boundCntl = static_cast<const long*>(dlsym(handle, "ibcntl"));
  ASSERT_TRUE(boundSta && boundErr && boundCnt && boundCntl);
  SendText("S1", GPIB_NLend, 3);
  EXPECT_EQ(*boundSta, GPIB_ERR);
  EXPECT_EQ(*boundErr, GPIB_ENOL);
  instrument->expect().reply("ABC");
  SendText("Q?");
  EXPECT_EQ(ReceiveText(8), "ABC");
  EXPECT_EQ(*boundSta, GPIB_CMPL | GPIB_END);
  EXPECT_EQ(*boundErr, 0);
  EXPECT_EQ(*boundCnt, 3);
  EXPECT_EQ(*boundCntl, 3);
  EXPECT_EQ(*boundSta, ibsta);
}

TEST_F(LoadingTest, LoadedByNameItIsTheSameLibrary) {
  EXPECT_EQ(dlsym(handle, "Send"), reinterpret_cast<void*>(&Send));
  Dl_info info{};
  ASSERT_NE(dladdr(dlsym(handle, "DllSend"), &info), 0);
  const std::string file = info.dli_fname;
  EXPECT_EQ(file.substr(file.rfind('/') + 1), GPIBDRV_FILE_NAME);
}

TEST_F(LoadingTest, EntriesBoundByNameReachTheInstalledInstrument) {
  using DllSendFn = void (*)(int, Addr4882_t, const void*, long, int, std::int16_t*, std::int16_t*, std::int32_t*);
  auto dllSend = reinterpret_cast<DllSendFn>(dlsym(handle, "DllSend"));
  ASSERT_NE(dllSend, nullptr);
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t cnt = 0;
  dllSend(kBoard, kAddress, "kx", 2, GPIB_NLend, &sta, &err, &cnt);
  EXPECT_EQ(instrument->messages(), std::vector<std::string>{"kx"});
  EXPECT_EQ(ibcntl, 2);
}

}  // namespace
