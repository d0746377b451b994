// A stand-in for the Linux GPIB library, built only for the tests of the linux-gpib backend.
// It records every call it gets as one text line and leaves a chosen outcome in its own
// ibsta/iberr/ibcnt/ibcntl, so a test can see what the driver forwarded and what it copied.
// The driver calls it with its lock held, one thread at a time; only the TestSRQ script is
// set by a test while another thread may be asking.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

using Addr4882_t = unsigned short;

#define FAKE_API extern "C" __attribute__((visibility("default")))

extern "C" {
__attribute__((visibility("default"))) volatile int ibsta = 0;
__attribute__((visibility("default"))) volatile int iberr = 0;
__attribute__((visibility("default"))) volatile int ibcnt = 0;
__attribute__((visibility("default"))) volatile long ibcntl = 0;
}

namespace {

std::string gLog;
bool gForced = false;
int gSta = 0;
int gErr = 0;
long gCnt = 0;
std::string gReply;
short gResult = 0;
std::atomic<int> gSrqAfter{-1};  // TestSRQ says 0 to this many asks, then 1; negative: never 1
std::atomic<int> gSrqAsks{0};

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) gLog.append(line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
  gLog += '\n';
}

void Finish(long count) {
  ibsta = gForced ? gSta : 0x0100;
  iberr = gForced ? gErr : 0;
  ibcntl = gForced ? gCnt : count;
  ibcnt = static_cast<int>(ibcntl);
}

}  // namespace

// Control functions for the tests.
FAKE_API const char* fake_gpib_log() { return gLog.c_str(); }
FAKE_API void fake_gpib_clear() {
  gLog.clear();
  gForced = false;
  gReply.clear();
  gResult = 0;
  gSrqAfter = -1;
  gSrqAsks = 0;
}
FAKE_API void fake_gpib_set_outcome(int sta, int err, long cnt) {
  gForced = true;
  gSta = sta;
  gErr = err;
  gCnt = cnt;
}
FAKE_API void fake_gpib_set_reply(const char* reply) { gReply = reply; }
FAKE_API void fake_gpib_set_result(short result) { gResult = result; }
/// SRQ asserted from the ask after this many (counted from now) on; negative: never.
FAKE_API void fake_gpib_set_srq_after(int asks) {
  gSrqAsks = 0;
  gSrqAfter = asks;
}
FAKE_API int fake_gpib_srq_asks() { return gSrqAsks; }

// The routines the board driver forwards.
FAKE_API void Send(int board, Addr4882_t address, const void* buffer, long count, int eotmode) {
  Record("Send %d %u \"%.*s\" %ld %d", board, address, static_cast<int>(count), static_cast<const char*>(buffer),
         count, eotmode);
  Finish(count);
}

#ifndef FAKE_WITHOUT_RECEIVE
FAKE_API void Receive(int board, Addr4882_t address, void* buffer, long count, int termination) {
  Record("Receive %d %u %ld 0x%X", board, address, count, static_cast<unsigned>(termination));
  const long n = static_cast<long>(gReply.size()) < count ? static_cast<long>(gReply.size()) : count;
  if (n > 0) std::memcpy(buffer, gReply.data(), static_cast<std::size_t>(n));
  Finish(n);
}
#endif

FAKE_API void ReadStatusByte(int board, Addr4882_t address, short* result) {
  Record("ReadStatusByte %d %u", board, address);
  *result = gResult;
  Finish(1);
}

FAKE_API void WaitSRQ(int board, short* result) {
  Record("WaitSRQ %d", board);
  *result = gResult;
  Finish(0);
}

#ifndef FAKE_WITHOUT_TESTSRQ
// As the library's: the board's status, with SRQI while SRQ is asserted; a failed call
// leaves the result alone.
FAKE_API void TestSRQ(int board, short* result) {
  const int ask = gSrqAsks++;
  const int after = gSrqAfter;
  const bool asserted = after >= 0 && ask >= after;
  Record("TestSRQ %d", board);
  Finish(0);
  if (ibsta & 0x8000) return;
  *result = asserted ? 1 : 0;
  if (asserted) ibsta = ibsta | 0x1000;
}
#endif

FAKE_API void DevClear(int board, Addr4882_t address) {
  Record("DevClear %d %u", board, address);
  Finish(0);
}

FAKE_API void FindLstn(int board, const Addr4882_t* padList, Addr4882_t* resultList, int limit) {
  Record("FindLstn %d %u %d", board, padList[0], limit);
  resultList[0] = padList[0];
  Finish(1);
}

FAKE_API void SendIFC(int board) {
  Record("SendIFC %d", board);
  Finish(0);
}
