#include "link/utilities.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace panel {
namespace {

TEST(UtilitiesTest, NonNegative) {
  EXPECT_EQ(NonNegative(-5), 0);
  EXPECT_EQ(NonNegative(0), 0);
  EXPECT_EQ(NonNegative(7), 7);
}

TEST(UtilitiesTest, WaitWithEventsProcessesPendingEventsEvenForZero) {
  int fired = 0;
  QTimer::singleShot(0, [&] { ++fired; });
  WaitWithEvents(0);
  EXPECT_EQ(fired, 1);
}

TEST(UtilitiesTest, WaitWithEventsWaitsAtLeastTheTimeAndKeepsEventsRunning) {
  int fired = 0;
  QTimer::singleShot(5, [&] { ++fired; });
  QElapsedTimer timer;
  timer.start();
  WaitWithEvents(30);
  EXPECT_GE(timer.elapsed(), 30);
  EXPECT_EQ(fired, 1);
}

struct KeyCase {
  int key;
  const char* text;
  const char* selected;
  bool accepted;
};

TEST(UtilitiesTest, FilterDecimalKey) {
  const KeyCase cases[] = {
      {'0', "", "", true},        {'9', "1.5", "", true},     {8, "1.5", "", true},
      {'.', "15", "", true},      {'.', "1.5", "", false},    {'.', "1.5", "1.5", true},
      {'.', "1.5", ".", true},    {'.', "1.5", "1", false},   {'-', "", "", false},
      {'e', "1", "", false},      {'E', "1", "", false},      {'+', "", "", false},
      {' ', "", "", false},       {',', "1", "", false},      {13, "1", "", false},
      {'/', "", "", false},       {':', "", "", false}};
  for (const KeyCase& c : cases) {
    int key = c.key;
    FilterDecimalKey(key, c.text, c.selected);
    EXPECT_EQ(key, c.accepted ? c.key : 0)
        << "key " << c.key << " on \"" << c.text << "\" selected \"" << c.selected << '"';
  }
}

TEST(UtilitiesTest, DecimalKeyFilterOnATextBox) {
  QLineEdit txt;
  new DecimalKeyFilter(txt);
  QTest::keyClicks(&txt, "1-2.5e.3");
  EXPECT_EQ(txt.text(), "12.53");
  QTest::keyClick(&txt, Qt::Key_Backspace);
  EXPECT_EQ(txt.text(), "12.5");
  txt.selectAll();
  QTest::keyClicks(&txt, ".7");
  EXPECT_EQ(txt.text(), ".7");
  QTest::keyClick(&txt, Qt::Key_Left);
  QTest::keyClick(&txt, Qt::Key_Delete);
  EXPECT_EQ(txt.text(), ".");
}

}  // namespace
}  // namespace panel
