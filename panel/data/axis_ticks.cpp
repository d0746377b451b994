#include "data/axis_ticks.h"

#include <array>
#include <cmath>

#include "link/number_text.h"

namespace panel::data {

namespace {

// The bounds are strict; 21 and 51 V (not 20 and 50) keep a ±10 V plot on 2 V ticks.
constexpr std::array<TickRow, 13> kTickRows = {{
    {0.01, 0.001, 3},
    {0.05, 0.005, 3},
    {0.1, 0.01, 3},
    {0.25, 0.025, 3},
    {0.5, 0.05, 3},
    {1.0, 0.1, 3},
    {2.5, 0.25, 3},
    {5.0, 0.5, 1},
    {10.0, 1.0, 0},
    {21.0, 2.0, 0},
    {51.0, 5.0, 0},
    {100.0, 10.0, 0},
    {INFINITY, 25.0, 0},
}};

}  // namespace

const TickRow& ChooseTickRow(double spanVolts) {
  for (const TickRow& row : kTickRows) {
    if (spanVolts < row.below) return row;
  }
  return kTickRows.back();
}

std::vector<AxisTick> ComputeAxisTicks(const PlotMapping& mapping, int textHeight) {
  std::vector<AxisTick> ticks;
  if (!mapping.HasSpan() || mapping.fFullScale == 0.0F) return ticks;
  const double voltsPerCount = 10.0 / mapping.fFullScale;
  const double span = (static_cast<double>(mapping.limits.iPlotMax) - mapping.limits.iPlotMin) *
                      voltsPerCount;
  const TickRow& row = ChooseTickRow(span);
  const double top = mapping.limits.iPlotMax * voltsPerCount;
  // Start one step below the bottom edge so the lowest label can straddle it.
  double f = mapping.limits.iPlotMin * voltsPerCount;
  f = (std::floor(f / row.step) - 1.0) * row.step;
  for (; f < top; f += row.step) {
    AxisTick t;
    t.volts = f;
    t.y = RoundHalfEven(mapping.VoltsToY(f));
    t.text = FormatFixed(f, row.decimals) + " V";
    t.labelTop = RoundHalfEven(t.y - textHeight / 2.0);
    t.showLabel = t.labelTop > -1 && t.labelTop < mapping.height;
    ticks.push_back(std::move(t));
  }
  return ticks;
}

}  // namespace panel::data
