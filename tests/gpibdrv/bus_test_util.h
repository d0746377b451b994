// Small helpers for the board driver's tests: send a text, read a reply, and collect the bus
// trace while a test runs.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"

namespace gpibdrv_test {

inline constexpr int kBoard = 0;
inline constexpr Addr4882_t kAddress = 29;

inline void SendText(std::string_view text, int eotmode = GPIB_NLend, Addr4882_t address = kAddress) {
  Send(kBoard, address, text.data(), static_cast<long>(text.size()), eotmode);
}

/// Receive into a buffer of count bytes; returns what ibcntl says arrived.
inline std::string ReceiveText(long count, int termination = GPIB_STOPend) {
  std::string buffer(static_cast<std::size_t>(count), '\0');
  Receive(kBoard, kAddress, buffer.data(), count, termination);
  buffer.resize(static_cast<std::size_t>(ibcntl > 0 ? ibcntl : 0));
  return buffer;
}

inline short WaitForSrq() {
  short result = -1;
  WaitSRQ(kBoard, &result);
  return result;
}

inline short TestForSrq() {
  short result = -1;
  TestSRQ(kBoard, &result);
  return result;
}

inline short PollStatus() {
  short status = -1;
  ReadStatusByte(kBoard, kAddress, &status);
  return status;
}

inline bool Failed() { return (ibsta & GPIB_ERR) != 0; }

/// TestSRQ around the request that text raises at kAddress: 0 before it, 1 while it stands
/// (asked twice: asking takes nothing away), 0 once the poll has returned status; all at once.
inline void ExpectTestSrqFollowsTheRequest(std::string_view text, short status) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(TestForSrq(), 0);
  EXPECT_EQ(ibsta, GPIB_CMPL);
  SendText(text);
  for (int ask = 0; ask < 2; ++ask) {
    EXPECT_EQ(TestForSrq(), 1);
    EXPECT_EQ(ibsta, GPIB_CMPL | GPIB_SRQI);
  }
  EXPECT_EQ(PollStatus(), status);
  EXPECT_EQ(TestForSrq(), 0);
  EXPECT_EQ(ibsta, GPIB_CMPL);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

/// A TCP socket bound to a loopback port of the system's choice, whose number goes to port.
inline int BindLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof where;
  bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
  getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
  port = ntohs(where.sin_port);
  return fd;
}

/// Collects the trace lines of the driver while it lives.
class TraceCapture {
 public:
  TraceCapture() {
    gpibdrv::simbus::SetTraceSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~TraceCapture() { gpibdrv::simbus::SetTraceSink({}); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;
  std::vector<std::string> lines;
};

/// Sets an environment variable for one scope and removes it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

}  // namespace gpibdrv_test
