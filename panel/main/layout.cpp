#include "main/layout.h"

#include <algorithm>
#include <cmath>

#include "ui/window_size.h"

namespace panel {

namespace {

constexpr int kLineY = 1800;
constexpr int kLabelLeft = 2160;
// Three lines of a list even under its horizontal scroll bar, and a column that holds
// "Transducer" or the "Voltage" option.
constexpr int kMinListHeight = 960;
constexpr int kMinColumnWidth = 1200;

int N(int value) { return ui::NonNegative(value); }

int Pixels(double twipsPerPixel, int count) {
  return static_cast<int>(std::lrint(twipsPerPixel * count));
}

}  // namespace

MainLayout DesignLayout() {
  MainLayout d;
  d.lstChannel = {120, 120, 1812, 1560};
  d.lblSerialNumber = {kLabelLeft, 120, 972, 252};
  d.lblModelNumber = {kLabelLeft, 360, 1452, 252};
  d.lblCommandSet = {kLabelLeft, 720, 1092, 252};
  d.lblDig = {kLabelLeft, 960, 2172, 252};
  d.chkData = {kLabelLeft, 1320, 1812, 252};
  d.lineX1 = 120;
  d.lineX2 = 5760;
  d.lineY = kLineY;
  d.lblList = {{{120, 2040, 972, 252}, {1560, 2040, 972, 252}, {2760, 2040, 1212, 252},
                {4200, 2040, 1572, 252}}};
  d.lstGain = {120, 2280, 1212, 1560};
  d.lstFilter = {1560, 2280, 972, 1560};
  d.lstExc = {2760, 2280, 1212, 1560};
  d.lstInput = {4200, 2280, 1572, 1944};
  d.txtGain = {120, 3960, 492, 288};
  d.spnGain = {1080, 3960, 252, 252};
  d.clbAzro = {120, 4320, 972, 288};
  d.chkBalance = {120, 4680, 852, 252};
  d.fraExcMode = {2760, 3960, 1212, 1092};
  d.optExcMode = {{{120, 240, 972, 252}, {120, 480, 972, 252}, {120, 720, 852, 252}}};
  d.chkZcal = {4200, 4320, 1572, 252};
  d.chkRemoteSense = {2760, 5160, 1212, 252};
  d.aColLeft = {120, 1560, 2760, 4200};
  return d;
}

TwipSize MinimumInnerSize(int iMargin) {
  const MainLayout d = DesignLayout();
  const int m = iMargin;
  const int height = d.lineY + m + d.lblList[0].height + kMinListHeight + m +
                     d.fraExcMode.height + d.chkRemoteSense.height + m;
  const int width = std::max(5 * m + 4 * kMinColumnWidth, d.lstChannel.right() + m);
  return {width, height};
}

int MarginTwips(double twipsPerPixelX) {
  // lrint rounds half to even in the default rounding mode.
  return static_cast<int>(std::lrint(10.0 * twipsPerPixelX));
}

int DivRoundEven(int numerator, int denominator) {
  return static_cast<int>(
      std::lrint(static_cast<double>(numerator) / static_cast<double>(denominator)));
}

MainLayout ComputeLayout(int innerW, int innerH, int iMargin, double twipsPerPixelX,
                         double twipsPerPixelY) {
  const int m = iMargin;
  MainLayout l = DesignLayout();

  const int w = N(innerW - l.lblSerialNumber.left - m);
  l.lstChannel.left = m;
  l.lstChannel.top = m;
  for (TwipRect* r : {&l.lblSerialNumber, &l.lblModelNumber, &l.lblCommandSet, &l.lblDig,
                      &l.chkData}) {
    r->width = w;
  }
  l.lineX1 = m;
  l.lineX2 = innerW - m;

  int t = N(innerH - m - l.chkRemoteSense.height);
  l.chkRemoteSense.top = t;
  l.chkBalance.top = t;
  t = N(t - l.fraExcMode.height);
  l.fraExcMode.top = t;
  l.chkZcal.top = t;
  l.clbAzro.top = N(l.chkBalance.top - l.clbAzro.height);

  t = l.lineY + m;
  const int cw = N(DivRoundEven(innerW - 5 * m, 4));
  l.aColLeft[0] = m;
  for (int i = 1; i < 4; ++i) l.aColLeft[i] = l.aColLeft[i - 1] + cw + m;
  for (int i = 0; i < 4; ++i) l.lblList[i] = {l.aColLeft[i], t, cw, l.lblList[i].height};
  t += l.lblList[0].height;

  const int h = N(l.fraExcMode.top - m - t);
  l.lstGain = {m, t, cw, h};
  l.lstFilter = {l.lstGain.left + cw + m, t, cw, h};
  l.lstExc = {l.lstFilter.left + cw + m, t, cw, h};
  l.lstInput = {l.lstExc.left + cw + m, t, cw, h};

  l.spnGain.left = N(l.lstGain.right() - l.spnGain.width);
  l.spnGain.height = l.txtGain.height;
  l.txtGain.left = m;
  l.txtGain.width = N(l.spnGain.left - l.txtGain.left + Pixels(twipsPerPixelX, 1));

  l.clbAzro.left = m;
  l.clbAzro.width = l.lstGain.width;
  l.chkBalance.left = m;
  l.chkBalance.width = l.lstGain.width;

  t += l.lstGain.height + Pixels(twipsPerPixelY, 3);
  l.txtGain.top = t;
  l.spnGain.top = t;

  l.fraExcMode.left = l.lstExc.left;
  l.fraExcMode.width = cw;
  l.chkRemoteSense.left = l.lstExc.left;
  l.chkRemoteSense.width = cw;
  l.chkZcal.left = l.lstInput.left;
  l.chkZcal.width = cw;

  for (TwipRect& o : l.optExcMode) o.width = N(l.fraExcMode.width - 2 * m);
  return l;
}

}  // namespace panel
