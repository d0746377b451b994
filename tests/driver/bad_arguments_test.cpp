// Arguments the library refuses: every export that takes one returns 128 without any bus
// traffic and without writing into the caller's memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "command_cases.h"
#include "fake_board.h"
#include "kx81cal.h"

namespace {

using kxtest::Board;

// Caller memory that must stay untouched: every byte 0xa5.
struct Sentinel {
  alignas(8) unsigned char bytes[300];
  Sentinel() { std::memset(bytes, 0xa5, sizeof bytes); }
  template <typename T>
  T* as() {
    return reinterpret_cast<T*>(bytes);
  }
  bool untouched() const {
    for (unsigned char b : bytes) {
      if (b != 0xa5) return false;
    }
    return true;
  }
};

struct BadCase {
  const char* name;
  std::function<std::int32_t(Sentinel&)> call;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadArgument : public ::testing::TestWithParam<BadCase> {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_P(BadArgument, RejectedBeforeTheBus) {
  Sentinel mem;
  EXPECT_EQ(GetParam().call(mem), KX81_BAD_ARGUMENT);
  EXPECT_TRUE(Board().calls.empty());
  EXPECT_TRUE(mem.untouched());
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgument,
    ::testing::Values(
        BadCase{"ChannelNegative", [](Sentinel&) { return kx81SelGainByCode(-1, 0); }},
        BadCase{"Channel4096", [](Sentinel&) { return kx81DoTestAbal(4096); }},
        BadCase{"ReadChannel", [](Sentinel& m) { return kx81RdDigType(32767, m.as<std::int16_t>()); }},
        BadCase{"StatusChannel", [](Sentinel& m) { return kx81RdCmdStatus(-32768, m.as<std::int16_t>()); }},
        BadCase{"FwRevChannel", [](Sentinel& m) { return kx81RdFwRev(5000, m.as<char>()); }},
        BadCase{"EeChannel", [](Sentinel& m) { return kx81RdEeByte(4096, 0, m.as<std::uint16_t>()); }},
        BadCase{"EeWriteChannel", [](Sentinel&) { return kx81WrEeDWord(-2, 0, 1); }},
        BadCase{"BlockChannel", [](Sentinel& m) { return kx81WrEeBlock(4096, 0, m.bytes, "b"); }},
        BadCase{"DataZero", [](Sentinel& m) { return kx81RdData(m.as<std::int16_t>(), 0); }},
        BadCase{"Data129", [](Sentinel& m) { return kx81RdData(m.as<std::int16_t>(), 129); }},
        BadCase{"DataNegative", [](Sentinel& m) { return kx81RdData(m.as<std::int16_t>(), -1); }},
        BadCase{"CalModeNegative", [](Sentinel&) { return kx81SetCalMode(-1); }},
        BadCase{"CalMode9", [](Sentinel&) { return kx81SetCalMode(9); }},
        BadCase{"Gain32768", [](Sentinel&) { return kx81SetGain(32768.0f, 0); }},
        BadCase{"GainMinus32768", [](Sentinel&) { return kx81SetGain(-32768.0f, 1); }},
        BadCase{"GainInfinite", [](Sentinel&) { return kx81SetGain(INFINITY, 0); }},
        BadCase{"GainNaN", [](Sentinel&) { return kx81SetGain(kNaN, 0); }},
        BadCase{"NullSerial", [](Sentinel&) { return kx81RdSerialNumber(nullptr); }},
        BadCase{"NullConfig", [](Sentinel&) { return kx81RdSysConfig(nullptr); }},
        BadCase{"NullSysId", [](Sentinel&) { return kx81RdSysId(nullptr); }},
        BadCase{"NullData", [](Sentinel&) { return kx81RdData(nullptr, 4); }},
        BadCase{"NullAdcBits", [](Sentinel&) { return kx81RdAdcBits(0, nullptr); }},
        BadCase{"NullCcAdcBits", [](Sentinel&) { return kx81RdCcAdcBits(0, nullptr); }},
        BadCase{"NullCmdStatus", [](Sentinel&) { return kx81RdCmdStatus(0, nullptr); }},
        BadCase{"NullDac", [](Sentinel&) { return kx81RdDac(0, 1, nullptr); }},
        BadCase{"NullDebug", [](Sentinel&) { return kx81RdDebugMode(0, nullptr); }},
        BadCase{"NullCommandSet", [](Sentinel&) { return kx81RdCommandSet(0, nullptr); }},
        BadCase{"NullDigType", [](Sentinel&) { return kx81RdDigType(0, nullptr); }},
        BadCase{"NullFwRev", [](Sentinel&) { return kx81RdFwRev(0, nullptr); }},
        BadCase{"NullSysMode", [](Sentinel&) { return kx81RdSysMode(0, nullptr); }},
        BadCase{"NullSysMode2", [](Sentinel&) { return kx81RdSysMode2(0, nullptr); }},
        BadCase{"NullUncalMap", [](Sentinel&) { return kx81RdUncalMap(0, nullptr); }},
        BadCase{"NullEeByte", [](Sentinel&) { return kx81RdEeByte(0, 0, nullptr); }},
        BadCase{"NullEeWord", [](Sentinel&) { return kx81RdEeWord(0, 0, nullptr); }},
        BadCase{"NullEeDWord", [](Sentinel&) { return kx81RdEeDWord(0, 0, nullptr); }},
        BadCase{"NullReadBlockBuf", [](Sentinel&) { return kx81RdEeBlock(0, 0, nullptr, "b"); }},
        BadCase{"NullReadBlockFormat", [](Sentinel& m) { return kx81RdEeBlock(0, 0, m.bytes, nullptr); }},
        BadCase{"NullWriteBlockBuf", [](Sentinel&) { return kx81WrEeBlock(0, 0, nullptr, "b"); }},
        BadCase{"NullWriteBlockFormat", [](Sentinel& m) { return kx81WrEeBlock(0, 0, m.bytes, nullptr); }}),
    kxtest::CaseName());

}  // namespace
