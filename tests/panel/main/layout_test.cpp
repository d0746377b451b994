// The resize rule of the main window as a plain function of the inner size.
#include "main/layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace panel {
namespace {

struct LayoutCase {
  const char* name;
  int innerW;
  int innerH;
  double twipsPerPixel;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name << " (" << c.innerW << " x " << c.innerH << " twips, " << c.twipsPerPixel
      << " twips per pixel)";
}

class LayoutRule : public ::testing::TestWithParam<LayoutCase> {};

std::vector<TwipRect> Placed(const MainLayout& l) {
  std::vector<TwipRect> all{l.lstChannel, l.lblSerialNumber, l.lblModelNumber, l.lblCommandSet,
                            l.lblDig,     l.chkData,         l.lstGain,        l.lstFilter,
                            l.lstExc,     l.lstInput,        l.txtGain,        l.spnGain,
                            l.clbAzro,    l.chkBalance,      l.fraExcMode,     l.chkZcal,
                            l.chkRemoteSense};
  all.insert(all.end(), l.lblList.begin(), l.lblList.end());
  all.insert(all.end(), l.optExcMode.begin(), l.optExcMode.end());
  return all;
}

TEST_P(LayoutRule, EqualColumnsSeparatedByTheMarginAndNothingNegative) {
  const LayoutCase c = GetParam();
  const int m = MarginTwips(c.twipsPerPixel);
  const MainLayout l = ComputeLayout(c.innerW, c.innerH, m, c.twipsPerPixel, c.twipsPerPixel);

  const std::array<TwipRect, 4> lists{l.lstGain, l.lstFilter, l.lstExc, l.lstInput};
  EXPECT_EQ(lists[0].left, m);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(lists[i].width, lists[0].width) << i;
    EXPECT_EQ(lists[i].top, lists[0].top) << i;
    EXPECT_EQ(lists[i].height, lists[0].height) << i;
    EXPECT_EQ(l.lblList[i].left, lists[i].left) << i;
    EXPECT_EQ(l.lblList[i].width, lists[i].width) << i;
    EXPECT_EQ(l.aColLeft[i], lists[i].left) << i;
    if (i > 0) {
      EXPECT_EQ(lists[i].left, lists[i - 1].right() + m) << i;
    }
  }
  // The gain text ends one pixel inside the spin button, which ends with the gain list.
  const int pixel = static_cast<int>(c.twipsPerPixel);
  EXPECT_EQ(l.spnGain.right(), std::max(l.lstGain.right(), l.spnGain.width));
  if (l.spnGain.left >= m) {
    EXPECT_EQ(l.txtGain.right(), l.spnGain.left + pixel);
  } else {
    EXPECT_EQ(l.txtGain.width, 0);  // no room: the text box shrinks to nothing, never below
  }
  EXPECT_EQ(l.spnGain.height, l.txtGain.height);
  EXPECT_EQ(l.txtGain.top, l.spnGain.top);

  for (const TwipRect& r : Placed(l)) {
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_GE(r.width, 0);
    EXPECT_GE(r.height, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutRule,
                         ::testing::Values(LayoutCase{"Design", 7470, 6210, 15},
                                           LayoutCase{"Large", 15000, 12000, 15},
                                           LayoutCase{"TwelveTwipsPerPixel", 9000, 7000, 12},
                                           LayoutCase{"TenTwipsPerPixel", 8000, 6000, 10},
                                           LayoutCase{"BelowTheMargins", 700, 400, 15},
                                           LayoutCase{"Empty", 0, 0, 15}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LayoutRule, DesignSizeAtFifteenTwipsPerPixel) {
  const MainLayout l = ComputeLayout(kDesignWidth, kDesignHeight, 150, 15, 15);
  EXPECT_EQ(l.aColLeft, (std::array<int, 4>{150, 1980, 3810, 5640}));  // (7470 - 750) / 4 = 1680
  EXPECT_EQ(l.lstChannel, (TwipRect{150, 150, 1812, 1560}));
  EXPECT_EQ(l.lblSerialNumber.width, 7470 - 2160 - 150);
  EXPECT_EQ(l.lineX1, 150);
  EXPECT_EQ(l.lineX2, 7320);
  EXPECT_EQ(l.lblList[0], (TwipRect{150, 1950, 1680, 252}));
  EXPECT_EQ(l.chkRemoteSense, (TwipRect{3810, 5808, 1680, 252}));
  EXPECT_EQ(l.chkBalance, (TwipRect{150, 5808, 1680, 252}));
  EXPECT_EQ(l.fraExcMode, (TwipRect{3810, 4716, 1680, 1092}));
  EXPECT_EQ(l.chkZcal, (TwipRect{5640, 4716, 1680, 252}));
  EXPECT_EQ(l.clbAzro, (TwipRect{150, 5520, 1680, 288}));
  EXPECT_EQ(l.lstGain, (TwipRect{150, 2202, 1680, 2364}));
  EXPECT_EQ(l.txtGain, (TwipRect{150, 4611, 1443, 288}));  // 3 pixels below the lists
  EXPECT_EQ(l.spnGain, (TwipRect{1578, 4611, 252, 288}));
  EXPECT_EQ(l.optExcMode[2], (TwipRect{120, 720, 1380, 252}));
}

TEST(LayoutRule, TooNarrowForTheMarginsGivesEmptyColumns) {
  const MainLayout l = ComputeLayout(5 * 150 - 15, 300, 150, 15, 15);
  EXPECT_EQ(l.lstGain.width, 0);
  EXPECT_EQ(l.lstGain.height, 0);
  EXPECT_EQ(l.lblSerialNumber.width, 0);
  EXPECT_EQ(l.optExcMode[0].width, 0);
  EXPECT_EQ(l.fraExcMode.top, 0);
}

TEST(LayoutRule, AtTheMinimumSizeNoControlCoversAnother) {
  const TwipSize min = MinimumInnerSize(150);
  const MainLayout l = ComputeLayout(min.width, min.height, 150, 15, 15);
  EXPECT_GE(l.lstGain.height, 960);  // three lines under a horizontal scroll bar
  EXPECT_GE(l.lstGain.width, 1200);
  EXPECT_GT(l.lblList[0].top, l.lineY);
  EXPECT_LE(l.lstGain.bottom() + 150, l.fraExcMode.top);
  EXPECT_LE(l.fraExcMode.bottom(), l.chkRemoteSense.top);
  EXPECT_LE(l.chkRemoteSense.bottom(), min.height);
  EXPECT_LE(l.lstChannel.right(), l.lblSerialNumber.left);
}

TEST(LayoutRule, HalvesRoundToTheEvenNeighbour) {
  EXPECT_EQ(DivRoundEven(10, 4), 2);
  EXPECT_EQ(DivRoundEven(14, 4), 4);
  EXPECT_EQ(DivRoundEven(-10, 4), -2);
  EXPECT_EQ(DivRoundEven(11, 4), 3);
  EXPECT_EQ(MarginTwips(15), 150);
  EXPECT_EQ(MarginTwips(1.25), 12);
  EXPECT_EQ(MarginTwips(1.35), 14);
}

}  // namespace
}  // namespace panel
