// The library from several threads on the real board driver and the simulated rack: three
// threads call it while a fourth unloads the board driver with WEP under them. Every call
// holds the library's lock for its whole transaction, so each one must still succeed with
// its own reply, the driver being loaded again by the next call after each unload.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "gpibdrv/gpib_user.h"
#include "kx81cal.h"
#include "library_mix.h"

namespace {

constexpr int kCallsPerThread = 300;
constexpr int kUnloads = 60;

// Calls on until the unloads are over, and at least kCallsPerThread times.
void CallOn(int thread, const std::atomic<bool>& unloading, std::atomic<int>& failures) {
  for (long k = 0; k < kCallsPerThread || unloading; ++k) {
    if (!kxsoak::CallTheLibrary(thread, k)) ++failures;
  }
}

TEST(LibraryThreads, ThreeCallersAndAnUnloadUnderThem) {
  ASSERT_EQ(kx81SetAddress(0, 29), 0);
  std::atomic<int> failures{0};
  std::atomic<bool> unloading{true};
  std::vector<std::thread> callers;
  for (int t = 0; t < 3; ++t) callers.emplace_back(CallOn, t, std::cref(unloading), std::ref(failures));
  std::thread unloader([&] {
    for (int k = 0; k < kUnloads; ++k) {
      EXPECT_EQ(WEP(0), 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    unloading = false;
  });
  unloader.join();
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(failures, 0);
  // This program does not link the board driver: after WEP it is really gone.
  EXPECT_EQ(WEP(0), 1);
  EXPECT_EQ(dlopen(GPIBDRV_FILE_NAME, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
