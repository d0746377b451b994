// The busy flag goes back to what it was on every way out: nested scopes, an error.
#include "model/busy_scope.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace panel {
namespace {

TEST(BusyScopeTest, RestoresThePreviousValue) {
  bool busy = false;
  {
    const BusyScope outer(busy);
    {
      const BusyScope inner(busy);
      EXPECT_TRUE(busy);
    }
    EXPECT_TRUE(busy);  // the inner scope leaves the outer one's flag set
  }
  EXPECT_FALSE(busy);
  try {
    const BusyScope scope(busy);
    throw std::runtime_error("refused");
  } catch (const std::runtime_error&) {
    EXPECT_FALSE(busy);
  }
}

}  // namespace
}  // namespace panel
