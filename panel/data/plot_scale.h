// Vertical scale of the Read Data plot: the count limits taken from the newest block, the
// converter's full scale, and the mapping of counts and volts to picture rows.
#pragma once

#include <cstdint>

namespace panel::data {

/// Count that reads 10 V on the ±10 V scale, by digitizer type; 0 when the type has no scale.
float FullScaleForDigType(int iDigType);

/// Nearest integer, halves to the even neighbour.
std::int32_t RoundHalfEven(double value);

/// Counts at the bottom and top edge of the plot.
struct PlotLimits {
  std::int16_t iPlotMin = 0;
  std::int16_t iPlotMax = 0;
};

/// Limits for a block whose counts run from lo to hi: a tenth of the range (at least 3
/// counts) above and below, clipped to the converter's range, and never narrower than
/// ±5 counts of a 12-bit converter (±80 for any other full scale).
PlotLimits AdjustMinMax(std::int16_t lo, std::int16_t hi, float fFullScale);

/// Maps counts and volts onto a picture of the given height (row 0 at the top edge).
struct PlotMapping {
  PlotLimits limits;
  float fFullScale = 0;
  double height = 0;

  /// False while the limits span nothing; every mapping then gives 0.
  bool HasSpan() const { return limits.iPlotMax > limits.iPlotMin; }
  /// Row of a count, whole (DtoY) or fractional (StoY).
  double CountToY(double count) const;
  /// Row of a voltage on the ±10 V scale (VtoY); 0 without a full scale.
  double VoltsToY(double volts) const;
};

}  // namespace panel::data
