// Where the Read Data window puts its controls for a given inner size: statistics in two
// columns along the top, the buttons and choices in a column at the right, the picture
// filling the rest. Free of widgets so the rule can be checked on its own.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace panel::data {

inline constexpr int kLabelRows = 5;
inline constexpr int kPlotModes = 3;

/// The sizes a control keeps whatever the window's size (those the rule does not set),
/// and the options' places inside their frame.
struct ReadDataDesign {
  int labelHeight = 0;  // every lblData and lblHistory row
  QSize cmdClose;
  QSize cmdTakeData;
  QSize chkLoop;
  int fraPlotModeHeight = 0;
  std::array<QPoint, kPlotModes> optPlotModeTopLeft{};  // inside fraPlotMode
  int optPlotModeHeight = 0;
  QSize lblSamples;
  QSize clbSamples;
};

struct ReadDataLayout {
  std::array<QRect, kLabelRows> lblData;
  std::array<QRect, kLabelRows> lblHistory;
  QRect cmdClose;
  QRect cmdTakeData;
  QRect chkLoop;
  QRect fraPlotMode;
  std::array<QRect, kPlotModes> optPlotMode;  // inside fraPlotMode
  QRect lblSamples;
  QRect clbSamples;
  QRect picDisplay;
};

/// The layout for an inner size; margin is 10 screen pixels in the window's units.
ReadDataLayout LayOutReadData(QSize inner, int margin, const ReadDataDesign& design);

}  // namespace panel::data
