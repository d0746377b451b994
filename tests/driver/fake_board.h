// A scripted board driver installed in the library's driver table: it records every call and
// every text sent, plays queued replies, SRQ states and status bytes, fails chosen calls, and
// drives a fake millisecond tick so that the completion time-out passes without waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kxtest {

enum class Routine { Send, Receive, ReadStatusByte, WaitSrq };

struct DriverCall {
  Routine routine;
  int board;
  std::uint16_t address;
  long count;  // Send and Receive
  int mode;    // end mode of Send, termination of Receive
  std::thread::id thread;
};

struct FakeBoard {
  std::vector<std::string> sent;        // every text sent, without terminator
  std::vector<DriverCall> calls;        // every routine call in order
  std::deque<std::string> replies;      // one per Receive; none left: nothing arrives
  std::deque<int> statusBytes;          // one per ReadStatusByte; none left: 0x40
  std::deque<short> srqStates;          // one per WaitSRQ; none left: 1 (SRQ seen)
  std::deque<std::pair<Routine, int>> failures;  // the next call of that routine fails, iberr
  bool yieldInCalls = false;           // give other threads a chance inside every call
  std::uint32_t tickStep = 0;           // added to the fake tick at every reading
  std::uint32_t tick = 0;
  int ibsta = 0, iberr = 0, ibcnt = 0;
  long ibcntl = 0;
  std::mutex mutex;                     // the fake may be entered from several threads

  /// Queues a reply for one read.
  void Reply(const std::string& bytes) { replies.push_back(bytes); }
  /// Queues a reply of n bytes with the given bytes from position 4 on (0 before).
  void ReplyAt4(std::size_t n, std::initializer_list<std::uint8_t> value);
  /// Queues a command-status word reply (a primitive's second transaction).
  void CmdStatus(std::uint16_t word) { ReplyAt4(6, {std::uint8_t(word >> 8), std::uint8_t(word & 0xff)}); }
  /// Number of calls of one routine.
  std::size_t Count(Routine r) const;
};

/// The installed fake; reset at every FakeBoardScope.
FakeBoard& Board();

/// Installs a fresh fake board and the fake tick for the scope's life; address 0, 0.
class FakeBoardScope {
 public:
  FakeBoardScope();
  ~FakeBoardScope();
  FakeBoardScope(const FakeBoardScope&) = delete;
  FakeBoardScope& operator=(const FakeBoardScope&) = delete;
};

/// A text as two-digit lower-case hex per byte, for readable failure messages.
std::string Hex(const std::string& bytes);

}  // namespace kxtest
