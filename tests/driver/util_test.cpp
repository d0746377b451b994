// Return-code packing and its unpacking helpers, and the nine-character binary header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command_cases.h"
#include "fake_board.h"
#include "gpib.h"
#include "kx81cal.h"
#include "util.h"

namespace {

struct PackCase {
  const char* name;
  std::int16_t result, status, gpibErr;
  std::int32_t packed;
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class ReturnCodes : public ::testing::TestWithParam<PackCase> {};

TEST_P(ReturnCodes, PackAndUnpack) {
  const PackCase& c = GetParam();
  const std::int32_t code = kx81::FormatReturnCode(c.result, c.status, c.gpibErr);
  EXPECT_EQ(code, c.packed);
  EXPECT_EQ(kx81ResultOf(code), c.result);
  EXPECT_EQ(kx81StatusOf(code), c.status);
  EXPECT_EQ(kx81GpibErrOf(code), c.gpibErr);
}

INSTANTIATE_TEST_SUITE_P(Fields, ReturnCodes,
                         ::testing::Values(PackCase{"Instrument21", 64, 0x21, 0, 0x00210040},
                                           PackCase{"Gpib6", 32, 0, 6, 0x06000020},
                                           PackCase{"BadFormat", 16, 0, 0, 16}, PackCase{"Success", 0, 0, 0, 0},
                                           PackCase{"InstrumentBf", 64, 0xbf, 0, 0x00bf0040},
                                           PackCase{"Gpib127", 32, 0, 127, 0x7f000020}),
                         kxtest::CaseName());

TEST(ReturnCodes, ArgumentsAreWidenedWithTheirSign) {
  // A negative field spills into the fields above it, as 32-bit packing of 16-bit ints does.
  EXPECT_EQ(kx81::FormatReturnCode(-1, 0, 0), -1);
  EXPECT_EQ(kx81::FormatReturnCode(0, -1, 0), static_cast<std::int32_t>(0xFFFF0000u));
}

struct HeaderCase {
  const char* name;
  std::int16_t channel, opcode;
  bool read;
  const char* text;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }

class Header : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Header, Layout) {
  const HeaderCase& c = GetParam();
  std::memset(kx81::State().szSend, 'x', kx81::kBufferSize);
  kx81::BuildHeader(c.channel, c.opcode, c.read);
  EXPECT_STREQ(kx81::State().szSend, c.text);
}

INSTANTIATE_TEST_SUITE_P(Channels, Header,
                         ::testing::Values(HeaderCase{"Read3", 3, 0x12, true, "<00000812"},
                                           HeaderCase{"Write0", 0, 0x93, false, ">00000193"},
                                           HeaderCase{"Read17", 17, 0x20, true, "<01000220"},
                                           HeaderCase{"Read26", 26, 0x00, true, "<01040000"},
                                           HeaderCase{"Write31", 31, 0xb0, false, ">018000b0"},
                                           HeaderCase{"Write4095", 4095, 0xff, false, ">ff8000ff"},
                                           HeaderCase{"Read288", 0x120, 0x0a, true, "<1200010a"}),
                         kxtest::CaseName());

TEST(Header, EverySlotWordIsOneHot) {
  for (std::int16_t slot = 0; slot < 16; ++slot) {
    kx81::BuildHeader(slot, 0, false);
    const std::string word(kx81::State().szSend + 3, 4);
    EXPECT_EQ(std::stoul(word, nullptr, 16), 1ul << slot) << word;
  }
}

TEST(Header, ArgumentDigitsFollowAtPositionNine) {
  kx81::BuildHeader(17, 0x20, true);
  ASSERT_TRUE(kx81::AppendHex(0x0010, 4));
  EXPECT_STREQ(kx81::State().szSend, "<010002200010");
  kx81::BuildHeader(31, 0xb0, false);
  ASSERT_TRUE(kx81::AppendHex(2, 2));
  ASSERT_TRUE(kx81::AppendHex(0x1234, 4));
  EXPECT_STREQ(kx81::State().szSend, ">018000b0021234");
}

TEST(Header, AppendHexNeverWritesPastTheBuffer) {
  std::memset(kx81::State().szSend, 'a', kx81::kBufferSize);
  kx81::State().szSend[250] = '\0';
  EXPECT_FALSE(kx81::AppendHex(0x12345678, 8));
  EXPECT_EQ(kx81::State().szSend[250], '\0');
}

class GetStatus : public ::testing::Test {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_F(GetStatus, NonZeroWordIs64WithOtherFieldsZero) {
  kxtest::Board().CmdStatus(0x0100);
  EXPECT_EQ(kx81::GetStatus(2), 64);
  EXPECT_EQ(kxtest::Board().sent, std::vector<std::string>{"<00000400"});
}

TEST_F(GetStatus, ZeroWordIsSuccess) {
  kxtest::Board().CmdStatus(0);
  EXPECT_EQ(kx81::GetStatus(2), 0);
}

TEST_F(GetStatus, FailedStatusReadReturnsItsOwnCode) {
  kxtest::Board().failures.push_back({kxtest::Routine::Receive, 6});
  EXPECT_EQ(kx81::GetStatus(2), 0x06000020);
  kxtest::Board().statusBytes = {0x42};
  EXPECT_EQ(kx81::GetStatus(2), 0x00020040);
}

}  // namespace
