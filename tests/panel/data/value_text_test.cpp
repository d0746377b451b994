// The statistics texts: volts with three decimals, two blanks, the count in parentheses.
#include "data/value_text.h"

#include <gtest/gtest.h>

namespace panel::data {
namespace {

struct TextCase {
  std::string text;
  std::string expected;
};

class StatisticsText : public ::testing::TestWithParam<TextCase> {};

TEST_P(StatisticsText, Exact) { EXPECT_EQ(GetParam().text, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Texts, StatisticsText,
    ::testing::Values(
        TextCase{FormatCount(1024, 2048.0F), "5.000 V  ( 1024)"},
        TextCase{FormatCount(-1024, 2048.0F), "-5.000 V  (-1024)"},
        TextCase{FormatCount(0, 32768.0F), "0.000 V  ( 0)"},
        TextCase{FormatCount(1000, 32768.0F), "0.305 V  ( 1000)"},
        TextCase{FormatCount(32767, 32768.0F), "10.000 V  ( 32767)"},
        TextCase{FormatCount(-32768, 32768.0F), "-10.000 V  (-32768)"},
        // 1024 counts of a 16-bit converter are 0.3125 V: the half rounds up
        TextCase{FormatCount(1024, 32768.0F), "0.313 V  ( 1024)"},
        TextCase{FormatSpan(65535, 32768.0F), "20.000 V  ( 65535)"},
        TextCase{FormatSpan(0, 2048.0F), "0.000 V  ( 0)"},
        TextCase{FormatMean(1024.0F, 2048.0F), "5.000 V  (1024.0)"},
        TextCase{FormatMean(-0.04F, 2048.0F), "0.000 V  (0.0)"},
        TextCase{FormatMean(-12.25F, 32768.0F), "-0.004 V  (-12.3)"},
        // no scale known (a digitizer type without one): counts only
        TextCase{FormatCount(1024, 0.0F), "--- V  ( 1024)"},
        TextCase{FormatMean(3.5F, 0.0F), "--- V  (3.5)"},
        TextCase{HistoryTitle(100), "Last  100 samples"},
        TextCase{HistoryTitle(5000), "Last  5000 samples"}));

}  // namespace
}  // namespace panel::data
