// The display texts of the main window, built from the model's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/display_text.h"

namespace panel {
namespace {

TEST(DisplayText, Captions) {
  struct Case {
    std::string got;
    std::string expected;
  };
  const std::vector<Case> cases{
      {CommandSetCaption(1), "CS: 8120/8130 ( 1)"},
      {CommandSetCaption(3), "CS: 8140 (digital i/o) ( 3)"},
      {CommandSetCaption(0), "CS: 8120/8130, old style ( 0)"},
      {CommandSetCaption(7), "CS: unknown ( 7)"},
      {DigTypeCaption(2), "Digitizer: 16-bit ( 2)"},
      {DigTypeCaption(9), "Digitizer:  - unknown ( 9)"},
      {SerialNumberCaption("K1300417"), "S/N: K1300417"},
      {ModelNumberCaption("8130-01 "), "Model: 8130-01 "},
      {InputModeText(8), "Xmon External V"},
      {InputModeText(-1), "unknown -1"},
      {InputModeText(9), "unknown  9"},
      {AzroModeText(1), "Ext Azro"},
      {AzroModeText(3), "unknown  3"},
      {ValueText(5), " 5"},
      {ValueText(0.5F), " .5"},
      {ValueText(-1), "-1"},
      {ReadingCaption(1024, 0), "5.0000 V  ( 1024)"},
      {ReadingCaption(-2048, 1), "-10.0000 V  (-2048)"},
      {ReadingCaption(-32767, 2), "-10.0000 V  (-32767)"},
      {ReadingCaption(0, 4), "0.0000 V  ( 0)"},
      {ReadingCaption(32767, 4), "10.0000 V  ( 32767)"},
      // 32 counts are exactly 0.15625 V: the pattern rounds the half away from zero.
      {ReadingCaption(32, 0), "0.1563 V  ( 32)"},
      {ReadingCaption(-32, 1), "-0.1563 V  (-32)"},
      {ReadingCaption(100, 3), "ReadData"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
}  // namespace panel
