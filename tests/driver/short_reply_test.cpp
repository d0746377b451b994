// Replies cut short by the bus, through the real board driver with the scripted instrument:
// every call that reads a reply of fixed size fails with KX81_SHORT_REPLY when fewer bytes
// arrive, writes nothing, and sends nothing more than a whole reply would have made it send.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "command_cases.h"
#include "gpib.h"
#include "kx81cal.h"
#include "kxtest/scripted_bus.h"

namespace {

constexpr unsigned char kUntouched = 0xEE;

/// One call, the lengths of the replies to its messages when all goes well (0: a message
/// without reply) and which of them the bus cuts to how many bytes.
struct ShortReplyCase {
  const char* name;
  std::vector<std::size_t> whole;
  std::size_t cutReply;
  std::size_t cutTo;
  std::function<std::int32_t(void* out)> call;
  bool writesOut = true;
};

void PrintTo(const ShortReplyCase& c, std::ostream* os) { *os << c.name; }

template <typename T>
T* As(void* out) {
  return static_cast<T*>(out);
}

// Replies of zero bytes throughout: a status word of zero, the channel accepted the command.
const ShortReplyCase kCases[] = {
    {"SerialNumber", {8}, 0, 4, [](void* o) { return kx81RdSerialNumber(As<char>(o)); }},
    {"SysId", {12}, 0, 4, [](void* o) { return kx81RdSysId(As<char>(o)); }},
    {"SysConfig", {32}, 0, 1, [](void* o) { return kx81RdSysConfig(As<std::int16_t>(o)); }},
    {"SysConfigOneByteShort", {32}, 0, 31, [](void* o) { return kx81RdSysConfig(As<std::int16_t>(o)); }},
    {"Data", {128}, 0, 2, [](void* o) { return kx81RdData(As<std::int16_t>(o), 64); }},
    {"EeByte", {5, 6}, 0, 4, [](void* o) { return kx81RdEeByte(1, 0x10, As<std::uint16_t>(o)); }},
    {"EeWord", {6, 6}, 0, 4, [](void* o) { return kx81RdEeWord(1, 0x10, As<std::uint16_t>(o)); }},
    {"EeDWord", {8, 6}, 0, 7, [](void* o) { return kx81RdEeDWord(1, 0x10, As<std::uint32_t>(o)); }},
    {"EeBlockElement", {8, 6}, 0, 5, [](void* o) { return kx81RdEeBlock(1, 0x10, As<unsigned char>(o), "l"); }},
    {"Dac", {6, 6}, 0, 5, [](void* o) { return kx81RdDac(5, 1, As<std::int16_t>(o)); }},
    // Even a read that stores before its status check stores nothing it did not receive.
    {"EarlyStoringRead", {6, 6}, 0, 5, [](void* o) { return kx81RdDigType(3, As<std::int16_t>(o)); }},
    {"FirmwareRevision", {12, 6}, 0, 8, [](void* o) { return kx81RdFwRev(4, As<char>(o)); }},
    {"CommandStatus", {6}, 0, 5, [](void* o) { return kx81RdCmdStatus(3, As<std::int16_t>(o)); }},
    // A cut status read must not make a refused command look accepted.
    {"StatusReadOfAWrite", {0, 6}, 1, 4, [](void*) { return kx81SelGainByCode(2, 5); }, false},
    {"StatusReadOfAnEepromWrite", {0, 6}, 1, 5, [](void*) { return kx81WrEeWord(1, 0x10, 0x1234); }, false},
    {"StatusReadOfARead", {6, 6}, 1, 5, [](void* o) { return kx81RdAdcBits(3, As<std::int16_t>(o)); }},
};

class ShortReply : public ::testing::TestWithParam<ShortReplyCase> {
 protected:
  ShortReply() {
    kx81::State() = kx81::LibraryState{};
    kx81SetAddress(0, 29);
    std::memset(out_, kUntouched, sizeof out_);
  }

  bool Untouched() const {
    for (unsigned char b : out_) {
      if (b != kUntouched) return false;
    }
    return true;
  }

  kxtest::ScopedInstrument instrument;
  alignas(8) unsigned char out_[256];
};

TEST_P(ShortReply, FailsWithTheDistinctCodeAndWritesNothing) {
  const ShortReplyCase& c = GetParam();
  for (std::size_t k = 0; k < c.cutReply; ++k) instrument->expect().reply(std::string(c.whole[k], '\0'));
  instrument->expect().reply(std::string(c.cutTo, '\0'));
  const std::int32_t code = c.call(out_);
  EXPECT_EQ(code, KX81_SHORT_REPLY);
  EXPECT_EQ(kx81ResultOf(code), KX81_SHORT_REPLY);
  EXPECT_EQ(kx81StatusOf(code), 0);
  EXPECT_EQ(kx81GpibErrOf(code), 0);
  EXPECT_TRUE(Untouched());
  // Nothing follows the cut reply: a primitive whose own reply was cut reads no status.
  EXPECT_EQ(instrument->messages().size(), c.cutReply + 1);
}

TEST_P(ShortReply, WholeRepliesSucceedWithTheSameTraffic) {
  const ShortReplyCase& c = GetParam();
  for (std::size_t n : c.whole) instrument->expect().reply(std::string(n, '\0'));
  EXPECT_EQ(c.call(out_), 0);
  EXPECT_EQ(instrument->messages().size(), c.whole.size());
  EXPECT_EQ(instrument->pendingResponses(), 0u);
  EXPECT_EQ(Untouched(), !c.writesOut);
}

INSTANTIATE_TEST_SUITE_P(FixedSizeReplies, ShortReply, ::testing::ValuesIn(kCases), kxtest::CaseName());

}  // namespace
