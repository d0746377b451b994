// The panel's wait keeps window events running while it waits.
#include "link/event_wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

namespace panel {
namespace {

TEST(EventWaitTest, WaitWithEventsProcessesPendingEventsEvenForZero) {
  int fired = 0;
  QTimer::singleShot(0, [&] { ++fired; });
  WaitWithEvents(0);
  EXPECT_EQ(fired, 1);
}

TEST(EventWaitTest, WaitWithEventsWaitsAtLeastTheTimeAndKeepsEventsRunning) {
  int fired = 0;
  QTimer::singleShot(5, [&] { ++fired; });
  QElapsedTimer timer;
  timer.start();
  WaitWithEvents(30);
  EXPECT_GE(timer.elapsed(), 30);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace panel
