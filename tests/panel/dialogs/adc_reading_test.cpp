#include "dialogs/adc_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace panel::dialogs {
namespace {

struct ReadingCase {
  std::int16_t digType;
  std::int16_t count;
  const char* text;
};

// "Type0Count2047", "Type4CountMinus32768".
std::string CaseName(const ::testing::TestParamInfo<ReadingCase>& info) {
  const auto number = [](int n) { return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n); };
  return "Type" + number(info.param.digType) + "Count" + number(info.param.count);
}

class AdcReadingTextTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(AdcReadingTextTest, VoltsAndCountByDigitizerType) {
  EXPECT_EQ(AdcReadingText(GetParam().digType, GetParam().count), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    DigTypes, AdcReadingTextTest,
    ::testing::Values(ReadingCase{0, 2047, "9.9951 V  ( 2047)"}, ReadingCase{1, -2048, "-10.0000 V  (-2048)"},
                      ReadingCase{0, 0, "0.0000 V  ( 0)"}, ReadingCase{2, 32767, "10.0000 V  ( 32767)"},
                      ReadingCase{4, -32768, "-10.0003 V  (-32768)"}, ReadingCase{2, 1, "0.0003 V  ( 1)"},
                      ReadingCase{3, 5, "unknown DigType"}, ReadingCase{-1, 5, "unknown DigType"}),
    CaseName);

}  // namespace
}  // namespace panel::dialogs
