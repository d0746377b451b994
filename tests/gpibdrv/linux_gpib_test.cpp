// The linux-gpib backend against a fake libgpib.so.0 that records the calls it gets: every
// routine is forwarded with its arguments (end modes translated), and the library's outcome
// comes back in our globals and in the Dll entries' variables. WaitSRQ asks the library's
// TestSRQ between pauses, so that other threads' routines run while it waits.
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bus_test_util.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Fake {
  void* handle = nullptr;
  const char* (*log)() = nullptr;
  void (*clear)() = nullptr;
  void (*setOutcome)(int, int, long) = nullptr;
  void (*setReply)(const char*) = nullptr;
  void (*setResult)(short) = nullptr;
  void (*setSrqAfter)(int) = nullptr;
  int (*srqAsks)() = nullptr;
  volatile int* ibsta = nullptr;
};

template <class T>
void Bind(void* handle, const char* name, T& slot) {
  slot = reinterpret_cast<T>(dlsym(handle, name));
  ASSERT_NE(slot, nullptr) << name;
}

class LinuxGpibTest : public ::testing::Test {
 protected:
  void SetUp() override { Select(FAKE_LIBGPIB); }

  void Select(const char* library) {
    setenv("GPIBDRV_BACKEND", "linux-gpib", 1);
    setenv("GPIBDRV_LINUX_GPIB_LIBRARY", library, 1);
    gpibdrv::simbus::Reset();
    // The driver has loaded the library; opening it again gives the same instance.
    fake.handle = dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(fake.handle, nullptr) << dlerror();
    Bind(fake.handle, "fake_gpib_log", fake.log);
    Bind(fake.handle, "fake_gpib_clear", fake.clear);
    Bind(fake.handle, "fake_gpib_set_outcome", fake.setOutcome);
    Bind(fake.handle, "fake_gpib_set_reply", fake.setReply);
    Bind(fake.handle, "fake_gpib_set_result", fake.setResult);
    Bind(fake.handle, "fake_gpib_set_srq_after", fake.setSrqAfter);
    Bind(fake.handle, "fake_gpib_srq_asks", fake.srqAsks);
    Bind(fake.handle, "ibsta", fake.ibsta);
    fake.clear();
  }

  /// Starts the driver again with this time-out; the library stays loaded, its script kept.
  static void Restart(std::chrono::milliseconds timeout) {
    setenv("GPIBDRV_TIMEOUT_MS", std::to_string(timeout.count()).c_str(), 1);
    gpibdrv::simbus::Reset();
  }

  void TearDown() override {
    unsetenv("GPIBDRV_BACKEND");
    unsetenv("GPIBDRV_LINUX_GPIB_LIBRARY");
    unsetenv("GPIBDRV_TIMEOUT_MS");
    gpibdrv::simbus::Reset();
    if (fake.handle) dlclose(fake.handle);
  }

  std::string log() const { return fake.log(); }

  Fake fake;
};

TEST_F(LinuxGpibTest, EndModesArriveInLinuxGpibNumbering) {
  SendText("S1", GPIB_NLend);
  SendText("S2", GPIB_DABend);
  SendText("S3", GPIB_NULLend);
  EXPECT_EQ(log(), "Send 0 29 \"S1\" 2 2\nSend 0 29 \"S2\" 2 1\nSend 0 29 \"S3\" 2 0\n");
}

TEST_F(LinuxGpibTest, EveryRoutineIsForwardedWithItsArguments) {
  fake.setReply("1.5\n");
  fake.setResult(0x40);
  fake.setSrqAfter(0);
  char buffer[16] = {};
  short value = 0;
  const Addr4882_t candidates[] = {29, GPIB_NOADDR};
  Addr4882_t found[1] = {};
  Receive(2, 0x601D, buffer, sizeof buffer, GPIB_STOPend);
  EXPECT_STREQ(buffer, "1.5\n");
  EXPECT_EQ(ibcntl, 4);
  ReadStatusByte(0, 29, &value);
  EXPECT_EQ(value, 0x40);
  WaitSRQ(1, &value);
  DevClear(0, 29);
  FindLstn(0, candidates, found, 1);
  EXPECT_EQ(found[0], 29);
  SendIFC(3);
  TestSRQ(2, &value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(log(),
            "Receive 2 24605 16 0x100\n"
            "ReadStatusByte 0 29\n"
            "TestSRQ 1\n"
            "DevClear 0 29\n"
            "FindLstn 0 29 1\n"
            "SendIFC 3\n"
            "TestSRQ 2\n");
}

// The fake sets its own globals; reading them back proves the library's references to
// ibsta & co. stayed inside it instead of binding to the driver's globals of the same names.
TEST_F(LinuxGpibTest, OutcomeOfTheLibraryIsCopied) {
  fake.setOutcome(GPIB_ERR | GPIB_TIMO, GPIB_EABO, 3);
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t cnt = 0;
  DllSend(0, 29, "S1", 2, GPIB_NLend, &sta, &err, &cnt);
  EXPECT_EQ(*fake.ibsta, GPIB_ERR | GPIB_TIMO);
  EXPECT_EQ(static_cast<std::uint16_t>(sta), GPIB_ERR | GPIB_TIMO);
  EXPECT_EQ(err, GPIB_EABO);
  EXPECT_EQ(cnt, 3);
  EXPECT_EQ(ibsta, GPIB_ERR | GPIB_TIMO);
  EXPECT_EQ(iberr, GPIB_EABO);
  EXPECT_EQ(ibcnt, 3);
}

// libgpib leaves an errno in ibcntl when a call fails with EDVR, and nothing stops it from
// reporting more than was asked for: the trace shows at most what the caller's buffer holds,
// and nothing of a failed call's buffer. The buffers are on the heap so that ASan sees any
// read past them.
TEST_F(LinuxGpibTest, TestSrqAnswersWhatTheLibrarySays) {
  fake.setSrqAfter(1);
  short value = -1;
  TestSRQ(kBoard, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(ibsta, GPIB_CMPL);
  TestSRQ(kBoard, &value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(ibsta, GPIB_CMPL | GPIB_SRQI);
  fake.setOutcome(GPIB_ERR, GPIB_EBUS, 7);
  value = -1;
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t cnt = 0;
  DllTestSRQ(3, &value, &sta, &err, &cnt);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(static_cast<std::uint16_t>(sta), GPIB_ERR);
  EXPECT_EQ(err, GPIB_EBUS);
  EXPECT_EQ(cnt, 7);
  EXPECT_EQ(log(), "TestSRQ 0\nTestSRQ 0\nTestSRQ 3\n");
}

struct SrqWait {
  const char* name;
  std::chrono::milliseconds timeout;
  int srqAfter;  // the library's TestSRQ says 1 from the ask after this many on; negative: never
  bool fails;    // its TestSRQ fails
  short result;
  int sta;
  int fewestAsks;
  int mostAsks;
  std::chrono::milliseconds shortest;  // the pauses before the last ask, at the least
};

// WaitSRQ asks with a pause of 1 ms doubling to 16 ms: a request on the fourth ask comes
// after 1 + 2 + 4 ms; the time-out after some ten asks, not hundreds.
TEST_F(LinuxGpibTest, WaitSrqAsksTestSrqUntilARequestTheTimeOutOrAFailure) {
  const SrqWait cases[] = {
      {"RequestOnTheFourthAsk", 3000ms, 3, false, 1, GPIB_CMPL | GPIB_SRQI, 4, 4, 7ms},
      {"NoRequest", 80ms, -1, false, 0, GPIB_CMPL | GPIB_TIMO, 3, 14, 80ms},
      {"TestSrqFails", 3000ms, 0, true, -1, GPIB_ERR, 1, 1, 0ms},
  };
  for (const SrqWait& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(c.timeout);
    fake.clear();
    fake.setSrqAfter(c.srqAfter);
    if (c.fails) fake.setOutcome(GPIB_ERR, GPIB_EBUS, 0);
    short result = -1;
    const auto start = Clock::now();
    WaitSRQ(kBoard, &result);
    const auto took = Clock::now() - start;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ibsta, c.sta);
    EXPECT_EQ(iberr, c.fails ? GPIB_EBUS : 0);
    EXPECT_GE(fake.srqAsks(), c.fewestAsks);
    EXPECT_LE(fake.srqAsks(), c.mostAsks);
    EXPECT_GE(took, c.shortest);
    // Ended by the request or the failure, well before the time-out; or soon after it.
    EXPECT_LT(took, c.timeout > 1s ? std::chrono::milliseconds(1s) : c.timeout + 1s);
    EXPECT_EQ(log().find("WaitSRQ"), std::string::npos) << log();
  }
}

// The wait leaves the driver to other threads between its asks: a Send completes at once,
// not when the wait ends, and the request that comes meanwhile ends the wait.
TEST_F(LinuxGpibTest, AnotherThreadsSendRunsWhileWaitSrqWaits) {
  Restart(5000ms);
  const auto start = Clock::now();
  short result = -1;
  std::atomic<bool> waited{false};
  std::thread waiter([&] {
    WaitSRQ(kBoard, &result);
    waited = true;
  });
  while (fake.srqAsks() == 0 && Clock::now() - start < 2s) std::this_thread::sleep_for(1ms);
  EXPECT_GT(fake.srqAsks(), 0);  // not ASSERT: the waiting thread is joined below either way
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t cnt = 0;
  const auto sent = Clock::now();
  DllSend(kBoard, kAddress, "S1", 2, GPIB_NLend, &sta, &err, &cnt);
  EXPECT_LT(Clock::now() - sent, 500ms);
  EXPECT_FALSE(waited);
  EXPECT_EQ(sta, GPIB_CMPL);
  fake.setSrqAfter(0);
  waiter.join();
  EXPECT_EQ(result, 1);
  EXPECT_LT(Clock::now() - start, 4s);
  EXPECT_NE(log().find("Send 0 29 \"S1\" 2 2\n"), std::string::npos) << log();
}

TEST_F(LinuxGpibTest, TraceShowsOnlyWhatTheCallersBufferHolds) {
  struct Case {
    int sta;
    long cnt;
    const char* receive;
    const char* findLstn;
  };
  const Case cases[] = {
      {GPIB_ERR, 9, R"(Receive board=0 addr=29 "" ibsta=0x8000 iberr=0 cnt=9)",
       "FindLstn board=0 addr=- found= ibsta=0x8000 iberr=0 cnt=9"},
      {GPIB_CMPL, 9, R"(Receive board=0 addr=29 "A" ibsta=0x0100 iberr=0 cnt=9)",
       "FindLstn board=0 addr=- found=29,30,31,32 ibsta=0x0100 iberr=0 cnt=9"},
      {GPIB_CMPL, -5, R"(Receive board=0 addr=29 "" ibsta=0x0100 iberr=0 cnt=-5)",
       "FindLstn board=0 addr=- found= ibsta=0x0100 iberr=0 cnt=-5"},
  };
  const Addr4882_t candidates[] = {29, GPIB_NOADDR};
  for (const Case& c : cases) {
    fake.setReply("AB");
    fake.setOutcome(c.sta, GPIB_EDVR, c.cnt);
    auto buffer = std::make_unique<char[]>(1);
    auto found = std::make_unique<Addr4882_t[]>(4);
    for (int i = 0; i < 4; ++i) found[static_cast<std::size_t>(i)] = static_cast<Addr4882_t>(29 + i);
    TraceCapture trace;
    Receive(kBoard, kAddress, buffer.get(), 1, GPIB_STOPend);
    FindLstn(kBoard, candidates, found.get(), 4);
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(trace.lines[0].substr(13), c.receive);
    EXPECT_EQ(trace.lines[1].substr(13), c.findLstn);
  }
}

TEST_F(LinuxGpibTest, BadArgumentsNeverReachTheLibrary) {
  Send(0, 29, nullptr, 4, GPIB_NLend);
  EXPECT_EQ(iberr, GPIB_EARG);
  Receive(17, 29, nullptr, 0, GPIB_STOPend);
  EXPECT_EQ(iberr, GPIB_ENEB);
  EXPECT_EQ(log(), "");
}

// A library without TestSRQ (an older one) waits in its own WaitSRQ.
TEST_F(LinuxGpibTest, MissingRoutineFailsOnlyThatRoutine) {
  TearDown();
  Select(FAKE_LIBGPIB_PARTIAL);
  char buffer[4] = {};
  Receive(0, 29, buffer, sizeof buffer, GPIB_STOPend);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
  short value = -1;
  TestSRQ(0, &value);
  EXPECT_EQ(iberr, GPIB_EDVR);
  EXPECT_EQ(value, -1);
  SendText("S1");
  EXPECT_FALSE(Failed());
  fake.setResult(1);
  WaitSRQ(0, &value);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(Failed());
  EXPECT_EQ(log(), "Send 0 29 \"S1\" 2 2\nWaitSRQ 0\n");
}

TEST(LinuxGpibMissingTest, MissingLibraryGivesEdvrOnEveryRoutine) {
  ScopedEnv backend("GPIBDRV_BACKEND", "linux-gpib");
  ScopedEnv library("GPIBDRV_LINUX_GPIB_LIBRARY", "/nonexistent/libgpib.so.0");
  testing::internal::CaptureStderr();
  gpibdrv::simbus::Reset();
  short value = 0;
  SendText("S1");
  EXPECT_EQ(iberr, GPIB_EDVR);
  ReadStatusByte(0, 29, &value);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
  EXPECT_EQ(ibcntl, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent/libgpib.so.0"), std::string::npos) << err;
  unsetenv("GPIBDRV_BACKEND");
  gpibdrv::simbus::Reset();
}

}  // namespace
