// Geometry of the main window, in twips (1440 per inch) as the window was designed, and the
// resize rule that spreads the channel controls over any inner size. Kept free of widgets so
// the rule can be checked on its own; the window converts the result to pixels.
#pragma once

#include <array>

namespace panel {

/// One control's place inside the window's client area, in twips.
struct TwipRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  constexpr int right() const { return left + width; }
  constexpr int bottom() const { return top + height; }
  constexpr bool operator==(const TwipRect&) const = default;
};

/// Every placed control of frmPanel81, named as the window names them.
struct MainLayout {
  TwipRect lstChannel;
  TwipRect lblSerialNumber;
  TwipRect lblModelNumber;
  TwipRect lblCommandSet;
  TwipRect lblDig;
  TwipRect chkData;
  int lineX1 = 0;  // the separator below the identity labels
  int lineX2 = 0;
  int lineY = 0;
  std::array<TwipRect, 4> lblList{};
  TwipRect lstGain;
  TwipRect lstFilter;
  TwipRect lstExc;
  TwipRect lstInput;
  TwipRect txtGain;
  TwipRect spnGain;
  TwipRect clbAzro;
  TwipRect chkBalance;
  TwipRect fraExcMode;
  std::array<TwipRect, 3> optExcMode{};  // relative to fraExcMode
  TwipRect chkZcal;
  TwipRect chkRemoteSense;
  std::array<int, 4> aColLeft{};
};

/// Inner size of the window the controls were designed in.
inline constexpr int kDesignWidth = 7470;
inline constexpr int kDesignHeight = 6210;

/// The smallest inner size, in twips, at which the rule leaves every parameter list a few
/// lines high and every column wide enough for its values, so no control covers another.
struct TwipSize {
  int width = 0;
  int height = 0;
};
TwipSize MinimumInnerSize(int iMargin);

/// The controls at their design positions.
MainLayout DesignLayout();

/// Spacing of the layout: 10 pixels in twips, rounded half to even.
int MarginTwips(double twipsPerPixelX);

/// Integer quotient rounded to the nearest integer, a half to the even neighbour.
int DivRoundEven(int numerator, int denominator);

/// The resize rule for an inner size of innerW x innerH twips, with margin iMargin (twips)
/// and the screen's twips per pixel; never yields a negative width or height.
MainLayout ComputeLayout(int innerW, int innerH, int iMargin, double twipsPerPixelX,
                         double twipsPerPixelY);

}  // namespace panel
