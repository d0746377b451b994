#include "ui/decimal_key_filter.h"
#include "ui/window_size.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

namespace panel::ui {
namespace {

TEST(WindowSizeTest, NonNegative) {
  EXPECT_EQ(NonNegative(-5), 0);
  EXPECT_EQ(NonNegative(0), 0);
  EXPECT_EQ(NonNegative(7), 7);
}

struct KeyCase {
  int key;
  const char* text;
  const char* selected;
  bool accepted;
};

TEST(DecimalKeyFilterTest, FilterDecimalKey) {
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

TEST(DecimalKeyFilterTest, DecimalKeyFilterOnATextBox) {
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

// Text that reaches a filtered box by any road but a key: it gets in only when each of its
// characters would have got in typed, over the same selection. The box's first text comes
// from the program (" 350", with the number text's blank) and is not judged.
struct InsertCase {
  const char* selected;  // selected before the insertion: "" none (cursor at the end)
  const char* inserted;
  const char* after;
};

enum class Road { Paste, CtrlV, ShiftInsert, Drop, InputMethod };

void Insert(QLineEdit& txt, Road road, const QString& text) {
  switch (road) {
    case Road::Paste:
      QApplication::clipboard()->setText(text);
      txt.paste();
      break;
    case Road::CtrlV:
    case Road::ShiftInsert:
      QApplication::clipboard()->setText(text);
      road == Road::CtrlV ? QTest::keyClick(&txt, Qt::Key_V, Qt::ControlModifier)
                          : QTest::keyClick(&txt, Qt::Key_Insert, Qt::ShiftModifier);
      break;
    case Road::Drop: {
      QMimeData data;
      data.setText(text);
      // A drop goes in where it lands, behind the text here, whatever is selected; the
      // toolkit delivers it only to a widget that took the drag when it entered.
      const QPoint at(txt.width() - 2, 2);
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&txt, &enter);
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&txt, &drop);
      break;
    }
    case Road::InputMethod: {
      QInputMethodEvent event;
      event.setCommitString(text);
      QApplication::sendEvent(&txt, &event);
      break;
    }
  }
}

TEST(DecimalKeyFilterTest, WhatReachesAFilteredBoxObeysTheKeyFilter) {
  const InsertCase cases[] = {
      {"", "-5", " 350"},          {"", "abc", " 350"},       {"", "1e3", " 350"},
      {"", "1", " 3501"},          {"", ".25", " 350.25"},    {"", "7.", " 3507."},
      {"", " 5", " 350"},          {"", "4\b", " 350"},       {" 350", "-5", " 350"},
      {" 350", "5 ", " 350"},      {" 350", "12.5", "12.5"},  {" 350", "1.2.3", " 350"}};
  for (const Road road : {Road::Paste, Road::CtrlV, Road::ShiftInsert, Road::Drop, Road::InputMethod}) {
    for (const InsertCase& c : cases) {
      if (road == Road::Drop && *c.selected != '\0') {
        continue;
      }
      QLineEdit txt;
      new DecimalKeyFilter(txt);
      txt.setText(" 350");
      if (*c.selected != '\0') {
        txt.selectAll();
      }
      Insert(txt, road, c.inserted);
      EXPECT_EQ(txt.text().toStdString(), c.after)
          << "road " << static_cast<int>(road) << " \"" << c.inserted << "\" over \"" << c.selected << '"';
    }
  }
}

// After a point pasted in, neither a typed nor a pasted second one gets in; deleting one
// lets the next one in again.
TEST(DecimalKeyFilterTest, APointThatGotInByPasteCountsForTheKeysToo) {
  QLineEdit txt;
  new DecimalKeyFilter(txt);
  QApplication::clipboard()->setText("1.5");
  txt.paste();
  QTest::keyClicks(&txt, ".2");
  txt.paste();
  EXPECT_EQ(txt.text(), "1.52");
  txt.setSelection(1, 1);
  QTest::keyClick(&txt, Qt::Key_Delete);
  EXPECT_EQ(txt.text(), "152");
  txt.end(false);
  QApplication::clipboard()->setText(".");
  txt.paste();
  EXPECT_EQ(txt.text(), "152.");
}

}  // namespace
}  // namespace panel::ui
