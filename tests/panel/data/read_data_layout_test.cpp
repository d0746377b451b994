// The resize rule: two label columns from the top, the control column at the right edge,
// the picture filling what is left, nothing negative when the window gets small.
#include "data/read_data_layout.h"

#include <gtest/gtest.h>

namespace panel::data {
namespace {

constexpr int kM = 10;

ReadDataDesign Design() {
  ReadDataDesign d;
  d.labelHeight = 16;
  d.cmdClose = {100, 30};
  d.cmdTakeData = {100, 30};
  d.chkLoop = {60, 20};
  d.fraPlotModeHeight = 90;
  d.optPlotModeTopLeft = {QPoint(8, 20), QPoint(8, 42), QPoint(8, 64)};
  d.optPlotModeHeight = 20;
  d.lblSamples = {50, 16};
  d.clbSamples = {80, 24};
  return d;
}

TEST(ReadDataLayout, ColumnsAndPictureAt640x480) {
  const ReadDataLayout l = LayOutReadData({640, 480}, kM, Design());
  for (int k = 0; k < kLabelRows; ++k) {
    EXPECT_EQ(l.lblData[static_cast<std::size_t>(k)], QRect(10, 10 + 16 * k, 300, 16)) << k;
    EXPECT_EQ(l.lblHistory[static_cast<std::size_t>(k)], QRect(330, 10 + 16 * k, 300, 16)) << k;
  }
  EXPECT_EQ(l.cmdClose, QRect(530, 100, 100, 30));   // below the labels (90) + m
  EXPECT_EQ(l.cmdTakeData, QRect(530, 150, 100, 30));  // + 2m
  EXPECT_EQ(l.chkLoop, QRect(530, 190, 60, 20));
  EXPECT_EQ(l.fraPlotMode, QRect(530, 220, 100, 90));
  EXPECT_EQ(l.optPlotMode[0], QRect(8, 20, 91, 20));  // frame width - own left - 1
  EXPECT_EQ(l.optPlotMode[2], QRect(8, 64, 91, 20));
  EXPECT_EQ(l.lblSamples, QRect(530, 320, 100, 16));
  EXPECT_EQ(l.clbSamples, QRect(530, 336, 100, 24));
  EXPECT_EQ(l.picDisplay, QRect(10, 100, 510, 370));
}

TEST(ReadDataLayout, OddWidthRoundsHalvesToEven) {
  const ReadDataLayout l = LayOutReadData({641, 480}, kM, Design());
  EXPECT_EQ(l.lblData[0].width(), 300);      // 300.5 -> 300
  EXPECT_EQ(l.lblHistory[0].left(), 330);    // 330.5 -> 330
  EXPECT_EQ(l.cmdClose.left(), 531);
  EXPECT_EQ(l.picDisplay.width(), 511);
}

TEST(ReadDataLayout, SmallWindowClampsSizesAtZero) {
  const ReadDataLayout l = LayOutReadData({60, 50}, kM, Design());
  EXPECT_EQ(l.lblData[0].width(), 10);
  EXPECT_EQ(l.cmdClose.left(), 0);
  EXPECT_EQ(l.picDisplay.width(), 0);
  EXPECT_EQ(l.picDisplay.height(), 0);
  const ReadDataLayout tiny = LayOutReadData({10, 10}, kM, Design());
  EXPECT_EQ(tiny.lblData[0].width(), 0);
}

}  // namespace
}  // namespace panel::data
