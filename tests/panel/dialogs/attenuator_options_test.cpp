#include "dialogs/attenuator_options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace panel::dialogs {
namespace {

TEST(AttenuatorOptionFor, EachSettingSelectsItsOwnOption) {
  EXPECT_EQ(AttenuatorOptionFor(1.0f), 0);
  EXPECT_EQ(AttenuatorOptionFor(0.1f), 1);
  EXPECT_EQ(AttenuatorOptionFor(0.01f), 2);
  EXPECT_EQ(AttenuatorOptionFor(0.001f), 3);
}

TEST(AttenuatorOptionFor, OnlyAnExactSinglePrecisionMatchSelects) {
  EXPECT_EQ(AttenuatorOptionFor(0.5f), -1);
  EXPECT_EQ(AttenuatorOptionFor(0.0f), -1);
  // The double 0.1 rounded to single is the option; one step beside it is not.
  EXPECT_EQ(AttenuatorOptionFor(static_cast<float>(0.1)), 1);
  EXPECT_EQ(AttenuatorOptionFor(std::nextafter(0.1f, 1.0f)), -1);
  EXPECT_EQ(AttenuatorOptionFor(-1.0f), -1);
}

}  // namespace
}  // namespace panel::dialogs
