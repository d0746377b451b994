#include "dialogs/dialog_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace panel::dialogs {
namespace {

class PlacementTest : public ::testing::Test {
 protected:
  PlacementTest() {
    main.setGeometry(300, 40, 900, 700);
    dialog.resize(200, 100);
  }
  QWidget main;
  QWidget dialog;
};

TEST_F(PlacementTest, AtTheMainWindowsLeftAndTop) {
  PlaceAtLeftTop(dialog, main);
  EXPECT_EQ(dialog.pos(), main.pos());
  EXPECT_EQ(dialog.size(), QSize(200, 100));
  PlaceAtLeftTopWithWidth(dialog, main);
  EXPECT_EQ(dialog.pos(), main.pos());
  EXPECT_EQ(dialog.size(), QSize(main.width(), 100));
}

TEST_F(PlacementTest, CentredOverTheMainWindowWhereverItIs) {
  PlaceCentredOver(dialog, main);
  EXPECT_EQ(dialog.frameGeometry().center(), main.frameGeometry().center());
  main.move(0, 0);
  PlaceCentredOver(dialog, main);
  EXPECT_EQ(dialog.frameGeometry().center(), main.frameGeometry().center());
}

TEST_F(PlacementTest, CentredOnTheScreen) {
  PlaceCentredOnScreen(dialog, &main);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(dialog.frameGeometry().center(), screen.center());
}

}  // namespace
}  // namespace panel::dialogs
