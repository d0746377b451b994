#include "link/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "link/errors.h"

namespace panel {
namespace {

TEST(NumberTextTest, SignedIntText) {
  const std::pair<long long, const char*> cases[] = {
      {3, " 3"}, {-2, "-2"}, {0, " 0"}, {1024, " 1024"}, {-32768, "-32768"}, {32767, " 32767"},
      {28000, " 28000"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(SignedIntText(value), text) << value;
  }
}

TEST(NumberTextTest, ShortNumberText) {
  const std::pair<float, const char*> cases[] = {
      {0.5F, " .5"},        {10.0F, " 10"},          {1.5F, " 1.5"},       {-1.0F, "-1"},
      {100.1F, " 100.1"},   {1234567.0F, " 1234567"}, {0.0001F, " .0001"},  {0.0F, " 0"},
      {-0.0F, " 0"},        {-0.25F, "-.25"},        {350.0F, " 350"},     {0.1F, " .1"},
      {12.3456F, " 12.3456"}, {1.2345678F, " 1.234568"}, {0.00001F, " 1E-05"},
      {12345678.0F, " 1.234568E+07"}, {-1234.5F, "-1234.5"}, {1000.0F, " 1000"},
      {2.5F, " 2.5"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(ShortNumberText(value), text) << value;
  }
}

TEST(NumberTextTest, FourDecimalText) {
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1000"}, {1.0, "1.0000"}, {0.0, "0.0000"}, {-0.5, "-0.5000"},
      {0.12345, "0.1235"}, {2.00004, "2.0000"}, {-0.00004, "0.0000"}, {12.3456, "12.3456"},
      {static_cast<double>(0.1F), "0.1000"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(FourDecimalText(value), text) << value;
  }
}

TEST(NumberTextTest, WholeNumberTextRoundsHalvesToEven) {
  const std::pair<double, const char*> cases[] = {
      {1000.0, "1000"}, {2.5, "2"},   {3.5, "4"},   {0.5, "0"},  {1.5, "2"},    {-2.5, "-2"},
      {-0.4, "0"},      {10.4, "10"}, {10.6, "11"}, {-7.0, "-7"}, {99999.5, "100000"},
      {0.0, "0"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(WholeNumberText(value), text) << value;
  }
}

struct FixedCase {
  double value;
  int decimals;
  const char* text;
};

TEST(NumberTextTest, FixedFormats) {
  const FixedCase cases[] = {
      {5.0, 3, "5.000"},      {-4.99755859375, 3, "-4.998"}, {0.25, 1, "0.3"},
      {-0.25, 1, "-0.3"},     {0.125, 2, "0.13"},            {0.0004, 3, "0.000"},
      {-0.0004, 3, "0.000"},  {1023.95, 1, "1024.0"},        {10.0 * 1024 / 2048, 3, "5.000"},
      {10.0 * -1 / 32767, 4, "-0.0003"}, {0.00005, 4, "0.0001"}, {7.0, 0, "7"}};
  for (const FixedCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
  EXPECT_EQ(FormatZeroPadded(0, 2), "00");
  EXPECT_EQ(FormatZeroPadded(7, 2), "07");
  EXPECT_EQ(FormatZeroPadded(123, 2), "123");
  EXPECT_EQ(FormatZeroPadded(-5, 3), "-005");
  EXPECT_EQ(FormatZeroPadded(std::numeric_limits<long long>::min(), 2), "-9223372036854775808");
  EXPECT_EQ(FormatZeroPadded(std::numeric_limits<long long>::max(), 20), "09223372036854775807");
}

struct ScanCase {
  const char* text;
  double value;
};

TEST(NumberScanTest, ReadsTheLongestLeadingNumber) {
  const ScanCase cases[] = {
      {" 1.0000 ", 1.0},      {"12.3456", 12.3456},   {"  350   ", 350.0},  {"-2.5", -2.5},
      {"+7", 7.0},            {".5", 0.5},            {"5.", 5.0},        {"1 2 . 5", 12.5},
      {"\t1\n0", 10.0},       {"1e3", 1000.0},        {"1E+2x", 100.0},   {"2.5e-1", 0.25},
      {"1e", 1.0},            {"1e+", 1.0},           {"3E-", 3.0},       {"1.2.3", 1.2},
      {"12abc", 12.0},        {"abc", 0.0},           {"", 0.0},          {"        ", 0.0},
      {"-", 0.0},             {".", 0.0},             {"-.", 0.0},        {"--1", 0.0},
      {"1-2", 1.0},           {"\r5", 0.0},           {"5\r6", 5.0},      {"1e-999", 0.0},
      {"0.000", 0.0},         {"  -  3", -3.0},       {"1,5", 1.0}};
  for (const ScanCase& c : cases) {
    EXPECT_DOUBLE_EQ(NumberScan(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_DOUBLE_EQ(NumberScan(std::string("7\0 9", 4)), 7.0);
}

TEST(NumberScanTest, TooLargeIsAnOverflow) {
  for (const char* text : {"1e999", "-1E400"}) {
    try {
      NumberScan(text);
      ADD_FAILURE() << text << " raised nothing";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), kErrOverflow) << text;
    }
  }
  EXPECT_THROW(ToSingle(1e39), RuntimeError);
  EXPECT_FLOAT_EQ(ToSingle(1.5), 1.5F);
}

}  // namespace
}  // namespace panel
