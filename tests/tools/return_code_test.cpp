// The one line that decodes a return code: every field named, unknown values by number.
#include <gtest/gtest.h>

#include "return_code.h"

namespace {

struct Case {
  std::int32_t code;
  const char* text;
};

TEST(ReturnCode, DecodesEveryField) {
  const Case cases[] = {
      {0x00040040, "return code 0x00040040: result 64 instrument error, status 0x04 invalid parameter, GPIB error 0"},
      {0x00210040, "result 64 instrument error, status 0x21 bus error, excitation error, GPIB error 0"},
      {0x00000040, "status 0x00 (the card's command-status word was not 0)"},
      {0x02000020, "result 32 GPIB failure, status 0x00, GPIB error 2 ENOL"},
      {0x00000020, "GPIB error 0 (EDVR, or none: no service request, no completion in time, no driver)"},
      {0x00000100, "result 256 short reply"},
      {0x00000010, "result 16 bad EEPROM block format"},
      // Codes this program does not know still read as numbers.
      {0x09000200, "result 512, status 0x00, GPIB error 9"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(kx81tool::DescribeReturnCode(c.code).find(c.text), std::string::npos)
        << kx81tool::DescribeReturnCode(c.code);
  }
}

}  // namespace
