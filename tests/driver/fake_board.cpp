#include "fake_board.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gpib.h"
#include "gpib_driver.h"
#include "gpibdrv/gpib_user.h"

namespace kxtest {
namespace {

std::unique_ptr<FakeBoard> gBoard;

constexpr int kErr = GPIB_ERR;
constexpr int kCmpl = GPIB_CMPL;
constexpr std::uint8_t kRqs = GPIB_RQS;

// Records the call and applies a queued failure of this routine; true when it fails.
bool Enter(FakeBoard& b, DriverCall call) {
  b.calls.push_back(call);
  b.ibcnt = 0;
  b.ibcntl = 0;
  auto it = std::find_if(b.failures.begin(), b.failures.end(),
                         [&](const auto& f) { return f.first == call.routine; });
  if (it == b.failures.end()) {
    b.ibsta = kCmpl;
    b.iberr = 0;
    return false;
  }
  b.ibsta = kErr;
  b.iberr = it->second;
  b.failures.erase(it);
  return true;
}

// Takes the fake's lock, first letting other threads run if the test asks for it.
std::unique_lock<std::mutex> Lock(FakeBoard& b) {
  if (b.yieldInCalls) std::this_thread::yield();
  return std::unique_lock<std::mutex>(b.mutex);
}

template <typename T>
T Take(std::deque<T>& q, T otherwise) {
  if (q.empty()) return otherwise;
  T v = q.front();
  q.pop_front();
  return v;
}

void Send(int board, std::uint16_t address, const void* buffer, long count, int mode) {
  FakeBoard& b = *gBoard;
  const auto lock = Lock(b);
  if (Enter(b, {Routine::Send, board, address, count, mode, std::this_thread::get_id()})) return;
  b.sent.emplace_back(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
  b.ibcnt = static_cast<int>(count);
  b.ibcntl = count;
}

void Receive(int board, std::uint16_t address, void* buffer, long count, int mode) {
  FakeBoard& b = *gBoard;
  const auto lock = Lock(b);
  if (Enter(b, {Routine::Receive, board, address, count, mode, std::this_thread::get_id()})) return;
  const std::string reply = Take(b.replies, std::string());
  const std::size_t n = std::min(reply.size(), static_cast<std::size_t>(count));
  std::memcpy(buffer, reply.data(), n);
  b.ibcnt = static_cast<int>(n);
  b.ibcntl = static_cast<long>(n);
}

void ReadStatusByte(int board, std::uint16_t address, short* result) {
  FakeBoard& b = *gBoard;
  const auto lock = Lock(b);
  if (Enter(b, {Routine::ReadStatusByte, board, address, 0, 0, std::this_thread::get_id()})) return;
  *result = static_cast<short>(Take(b.statusBytes, int{kRqs}));
}

void WaitSrq(int board, short* result) {
  FakeBoard& b = *gBoard;
  const auto lock = Lock(b);
  if (Enter(b, {Routine::WaitSrq, board, 0, 0, 0, std::this_thread::get_id()})) return;
  *result = Take(b.srqStates, short{1});
}

std::uint32_t FakeTick() {
  FakeBoard& b = *gBoard;
  std::lock_guard lock(b.mutex);
  b.tick += b.tickStep;
  return b.tick;
}

kx81::DriverTable gTable{};

}  // namespace

void FakeBoard::ReplyAt4(std::size_t n, std::initializer_list<std::uint8_t> value) {
  std::string r(n, '\0');
  std::copy(value.begin(), value.end(), r.begin() + 4);
  replies.push_back(r);
}

std::size_t FakeBoard::Count(Routine r) const {
  return static_cast<std::size_t>(
      std::count_if(calls.begin(), calls.end(), [r](const DriverCall& c) { return c.routine == r; }));
}

FakeBoard& Board() { return *gBoard; }

FakeBoardScope::FakeBoardScope() {
  gBoard = std::make_unique<FakeBoard>();
  gTable = {Send, Receive, ReadStatusByte, WaitSrq, &gBoard->ibsta, &gBoard->iberr, &gBoard->ibcnt, &gBoard->ibcntl};
  kx81::hooks::SetDriverTable(&gTable);
  kx81::hooks::SetTickSource(FakeTick);
  kx81::SetAddress(0, 0);
  kx81::State() = kx81::LibraryState{};
}

FakeBoardScope::~FakeBoardScope() {
  kx81::hooks::SetDriverTable(nullptr);
  kx81::hooks::SetTickSource(nullptr);
  gBoard.reset();
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

}  // namespace kxtest
