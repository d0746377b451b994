// The voltage axis of the Read Data plot: tick step and label format chosen from the span
// shown, and the ticks with their rows and label positions.
#pragma once

#include <string>
#include <vector>

#include "data/plot_scale.h"

namespace panel::data {

/// One row of the step table: spans strictly below `below` volts tick every `step` volts
/// with labels of `decimals` decimals.
struct TickRow {
  double below;
  double step;
  int decimals;
};

/// The first row whose bound the span (volts) is below; the last row for any larger span.
const TickRow& ChooseTickRow(double spanVolts);

/// One tick: its voltage, its row, its label text and where the label goes.
struct AxisTick {
  double volts = 0;
  int y = 0;           // row of the tick mark
  std::string text;    // e.g. "0.250 V"
  int labelTop = 0;    // top row of the label
  bool showLabel = false;  // the label's top lies inside the picture
};

inline constexpr int kTickLength = 5;  // pixels the mark reaches into the plot
inline constexpr int kLabelLeft = 8;   // left edge of the labels

/// Ticks from the first one below the bottom edge up to the last one below the top limit,
/// for a picture of the given height and labels of textHeight pixels. Empty while the
/// mapping has no span or no full scale.
std::vector<AxisTick> ComputeAxisTicks(const PlotMapping& mapping, int textHeight);

}  // namespace panel::data
