// Return-code packing and the header's unpacking helpers.
#include <gtest/gtest.h>

#include "command_cases.h"
#include "kx81cal.h"
#include "return_code.h"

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
                                           PackCase{"Gpib127", 32, 0, 127, 0x7f000020},
                                           PackCase{"ShortReply", 256, 0, 0, 256},
                                           PackCase{"BadArgument", 128, 0, 0, 128}),
                         kxtest::CaseName());

TEST(ReturnCodes, ArgumentsAreWidenedWithTheirSign) {
  // A negative field spills into the fields above it, as 32-bit packing of 16-bit ints does.
  EXPECT_EQ(kx81::FormatReturnCode(-1, 0, 0), -1);
  EXPECT_EQ(kx81::FormatReturnCode(0, -1, 0), static_cast<std::int32_t>(0xFFFF0000u));
}

}  // namespace
