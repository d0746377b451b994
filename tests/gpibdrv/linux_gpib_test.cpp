// The linux-gpib backend against a fake libgpib.so.0 that records the calls it gets: every
// routine is forwarded with its arguments (end modes translated), and the library's outcome
// comes back in our globals and in the Dll entries' variables.
#include <dlfcn.h>

#include <array>
#include <memory>
#include <string>

#include "bus_test_util.h"

namespace {

using namespace gpibdrv_test;

struct Fake {
  void* handle = nullptr;
  const char* (*log)() = nullptr;
  void (*clear)() = nullptr;
  void (*setOutcome)(int, int, long) = nullptr;
  void (*setReply)(const char*) = nullptr;
  void (*setResult)(short) = nullptr;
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
    Bind(fake.handle, "ibsta", fake.ibsta);
    fake.clear();
  }

  void TearDown() override {
    unsetenv("GPIBDRV_BACKEND");
    unsetenv("GPIBDRV_LINUX_GPIB_LIBRARY");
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
  EXPECT_EQ(log(),
            "Receive 2 24605 16 0x100\n"
            "ReadStatusByte 0 29\n"
            "WaitSRQ 1\n"
            "DevClear 0 29\n"
            "FindLstn 0 29 1\n"
            "SendIFC 3\n");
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

TEST_F(LinuxGpibTest, MissingRoutineFailsOnlyThatRoutine) {
  TearDown();
  Select(FAKE_LIBGPIB_PARTIAL);
  char buffer[4] = {};
  Receive(0, 29, buffer, sizeof buffer, GPIB_STOPend);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(iberr, GPIB_EDVR);
  SendText("S1");
  EXPECT_FALSE(Failed());
  EXPECT_EQ(log(), "Send 0 29 \"S1\" 2 2\n");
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
