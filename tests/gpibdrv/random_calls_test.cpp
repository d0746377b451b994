// Every routine, plain and Dll form, called thousands of times with seeded random arguments:
// boards and addresses out of range, null buffers and result pointers, negative and zero
// counts, unknown end modes and terminations, address lists with bad entries, the board
// losing controller-in-charge. The driver never crashes, never writes past a caller's count,
// and leaves one consistent outcome: ERR with a meaningful iberr, or CMPL.
#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>

#include "bus_test_util.h"

namespace {

using namespace gpibdrv_test;
using namespace std::chrono_literals;

constexpr std::size_t kRoom = 300;    // bytes the test owns behind every buffer pointer
constexpr std::size_t kGuard = 16;    // bytes after a read's count that must stay untouched
constexpr std::uint8_t kFill = 0xA5;
constexpr std::array<std::string_view, 10> kTexts = {"S 1", "Q0", "G?", "R1D128", "<0000020b",
                                                     "B1", "Q2", "C1D?", ">0000029405", "NONSENSE"};
constexpr std::array<int, 7> kTerminations = {GPIB_STOPend, '\n', 0, 0xFF, 0x0200, -1, 0x0101};

/// The caller's outcome variables of a Dll entry, and which of them it passed.
struct Outcome {
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t cnt = 0;
  bool hasSta = false;
  bool hasErr = false;
  bool hasCnt = false;
};

class CallMaker {
 public:
  explicit CallMaker(std::uint32_t seed) : rng_(seed) {}

  /// Makes one random call; returns its count argument (or -1 where none applies).
  long call();
  int board() const { return board_; }
  Addr4882_t address() const { return address_; }
  bool addressed() const { return addressed_; }
  bool dll() const { return dll_; }
  const Outcome& outcome() const { return out_; }
  const std::array<std::uint8_t, kRoom + kGuard>& buffer() const { return buffer_; }
  bool isReceive() const { return kind_ == 1; }

 private:
  std::size_t below(std::size_t n) { return rng_() % n; }
  template <class T>
  T* maybeNull(T* p) { return below(10) == 0 ? nullptr : p; }
  void pickTarget() {
    board_ = below(2) ? 0 : static_cast<int>(below(20)) - 2;
    address_ = below(2) ? kAddress : static_cast<Addr4882_t>(rng_());
  }
  std::int16_t* sta() { return (out_.hasSta = below(8) != 0) ? &out_.sta : nullptr; }
  std::int16_t* err() { return (out_.hasErr = below(8) != 0) ? &out_.err : nullptr; }
  std::int32_t* cnt() { return (out_.hasCnt = below(8) != 0) ? &out_.cnt : nullptr; }
  long sendCall();
  long receiveCall();
  long otherCall(std::size_t kind);

  std::mt19937 rng_;
  std::array<std::uint8_t, kRoom + kGuard> buffer_{};
  std::array<Addr4882_t, 5> list_{};
  std::array<Addr4882_t, 4> found_{};
  short result_ = 0;
  Outcome out_{};
  int board_ = 0;
  Addr4882_t address_ = 0;
  bool addressed_ = false;
  bool dll_ = false;
  std::size_t kind_ = 0;
};

long CallMaker::sendCall() {
  const std::string_view text = kTexts[below(kTexts.size())];
  buffer_.fill(kFill);
  std::copy(text.begin(), text.end(), buffer_.begin());
  if (below(4) == 0) {
    for (std::size_t i = 0; i < kRoom; ++i) buffer_[i] = static_cast<std::uint8_t>(rng_());
  }
  const long count = below(3) ? static_cast<long>(text.size()) : static_cast<long>(below(kRoom + 4)) - 3;
  const int mode = static_cast<int>(below(5)) - 1;
  const void* data = maybeNull(buffer_.data());
  if (dll_) {
    DllSend(board_, address_, data, count, mode, sta(), err(), cnt());
  } else {
    Send(board_, address_, data, count, mode);
  }
  return count;
}

long CallMaker::receiveCall() {
  buffer_.fill(kFill);
  const long count = static_cast<long>(below(kRoom + 4)) - 3;
  const int termination = kTerminations[below(kTerminations.size())];
  void* data = maybeNull(buffer_.data());
  if (dll_) {
    DllReceive(board_, address_, data, count, termination, sta(), err(), cnt());
  } else {
    Receive(board_, address_, data, count, termination);
  }
  return count;
}

long CallMaker::otherCall(std::size_t kind) {
  switch (kind) {
    case 2:
      if (dll_) DllReadStatusByte(board_, address_, maybeNull(&result_), sta(), err(), cnt());
      else ReadStatusByte(board_, address_, maybeNull(&result_));
      break;
    case 3:
      addressed_ = false;
      if (below(2) == 0) {
        if (dll_) DllTestSRQ(board_, maybeNull(&result_), sta(), err(), cnt());
        else TestSRQ(board_, maybeNull(&result_));
      } else if (dll_) {
        DllWaitSRQ(board_, maybeNull(&result_), sta(), err(), cnt());
      } else {
        WaitSRQ(board_, maybeNull(&result_));
      }
      break;
    case 4:
      if (dll_) DllDevClear(board_, address_, sta(), err(), cnt());
      else DevClear(board_, address_);
      break;
    case 5: {
      addressed_ = false;
      const std::size_t n = below(list_.size());
      for (std::size_t i = 0; i < n; ++i) list_[i] = below(2) ? kAddress : static_cast<Addr4882_t>(below(40));
      list_[n] = GPIB_NOADDR;
      const int limit = static_cast<int>(below(found_.size() + 2)) - 1;
      if (dll_) DllFindLstn(board_, maybeNull(list_.data()), maybeNull(found_.data()), limit, sta(), err(), cnt());
      else FindLstn(board_, maybeNull(list_.data()), maybeNull(found_.data()), limit);
      return limit;
    }
    default:
      addressed_ = false;
      if (below(3) == 0) gpibdrv::simbus::SetControllerInCharge(0, false);
      if (dll_) DllSendIFC(board_, sta(), err(), cnt());
      else SendIFC(board_);
      break;
  }
  return -1;
}

long CallMaker::call() {
  pickTarget();
  out_ = {};
  dll_ = below(2) == 0;
  addressed_ = true;
  kind_ = below(7);
  if (kind_ == 0) return sendCall();
  if (kind_ == 1) return receiveCall();
  return otherCall(kind_);
}

bool OneOf(int err) {
  for (int e : {GPIB_ECIC, GPIB_ENOL, GPIB_EARG, GPIB_EABO, GPIB_ENEB, GPIB_ETAB})
    if (err == e) return true;
  return false;
}

void ExpectOneOutcome(const CallMaker& calls, long count) {
  const bool err = (ibsta & GPIB_ERR) != 0;
  ASSERT_NE(err, (ibsta & GPIB_CMPL) != 0) << "ERR or CMPL, never both or neither";
  if (err) {
    ASSERT_TRUE(OneOf(iberr)) << iberr;
  }
  if (calls.board() < 0 || calls.board() > 15) {
    ASSERT_EQ(iberr, GPIB_ENEB);
  } else if (calls.addressed() && (calls.address() & 0xFF) > 30) {
    ASSERT_EQ(iberr, GPIB_EARG);
  }
  ASSERT_GE(ibcntl, 0);
  ASSERT_EQ(ibcnt, static_cast<int>(ibcntl));
  if (calls.isReceive()) {
    ASSERT_LE(ibcntl, std::max(count, 0L));
    const std::size_t from = static_cast<std::size_t>(std::max(count, 0L));
    for (std::size_t b = from; b < calls.buffer().size(); ++b) ASSERT_EQ(calls.buffer()[b], kFill) << "byte " << b;
  }
  const Outcome& o = calls.outcome();
  if (calls.dll() && o.hasSta) {
    ASSERT_EQ(static_cast<std::uint16_t>(o.sta), static_cast<unsigned>(ibsta));
  }
  if (calls.dll() && o.hasErr) {
    ASSERT_EQ(o.err, iberr);
  }
  if (calls.dll() && o.hasCnt) {
    ASSERT_EQ(o.cnt, ibcntl);
  }
}

TEST(RandomCalls, NeverCrashNeverOverrunAndAlwaysLeaveOneOutcome) {
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::SetTimeout(0ms);  // the built-in rack; every wait gives up at once
  CallMaker calls(1234567);
  for (int i = 0; i < 5000; ++i) {
    const long count = calls.call();
    SCOPED_TRACE(testing::Message() << "call " << i << " board " << calls.board() << " address "
                                    << calls.address() << " count " << count);
    ExpectOneOutcome(calls, count);
    if (HasFatalFailure()) return;
  }
  // The rack is still there and still itself.
  SendIFC(kBoard);
  DevClear(kBoard, kAddress);
  SendText("Q0");
  ASSERT_FALSE(Failed()) << iberr;
  EXPECT_EQ(ReceiveText(12), "KX8100 V3.02");
  gpibdrv::simbus::Reset();
}

}  // namespace
