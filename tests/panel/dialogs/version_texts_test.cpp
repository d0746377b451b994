#include "dialogs/version_texts.h"

#include <gtest/gtest.h>

namespace panel::dialogs {
namespace {

TEST(AboutVersionText, TwoBlanksAfterTheColonAndTwoMinorDigits) {
  EXPECT_EQ(AboutVersionText(kProgramMajor, kProgramMinor), "Version:  1.00");
  EXPECT_EQ(AboutVersionText(2, 5), "Version:  2.05");
  EXPECT_EQ(AboutVersionText(10, 12), "Version:  10.12");
}

}  // namespace
}  // namespace panel::dialogs
