#include "data/plot_scale.h"

#include <array>
#include <cmath>

namespace panel::data {

namespace {

// Converter full scale by digitizer type 0..4: the 12-bit types read ±2048, the 16-bit
// ones ±32768; type 3 (the digital and waveform cards) has no converter scale.
constexpr std::array<float, 5> kFullScaleByDigType = {2048.0F, 2048.0F, 32768.0F, 0.0F, 32768.0F};

constexpr std::int32_t kConverterMin = -32768;
constexpr std::int32_t kConverterMax = 32767;
constexpr float k12BitFullScale = 2048.0F;
constexpr std::int32_t kMinMargin = 3;
// Narrowest plot of a 12-bit converter: limits strictly inside ±kNarrowBound widen to
// ±kNarrowSpan. Finer converters use the same rule in 16 times as many counts.
constexpr std::int32_t kNarrowBound = 6;
constexpr std::int32_t kNarrowSpan = 5;
constexpr std::int32_t kFineFactor = 16;

}  // namespace

float FullScaleForDigType(int iDigType) {
  if (iDigType < 0 || iDigType >= static_cast<int>(kFullScaleByDigType.size())) return 0.0F;
  return kFullScaleByDigType[static_cast<std::size_t>(iDigType)];
}

std::int32_t RoundHalfEven(double value) {
  return static_cast<std::int32_t>(std::nearbyint(value));
}

PlotLimits AdjustMinMax(std::int16_t lo16, std::int16_t hi16, float fFullScale) {
  std::int32_t lo = lo16;
  std::int32_t hi = hi16;
  std::int32_t margin = RoundHalfEven(static_cast<double>(hi - lo) / 10.0);
  if (margin == 0) margin = kMinMargin;
  lo -= margin;
  hi += margin;
  if (lo < kConverterMin) lo = kConverterMin;
  if (hi > kConverterMax) hi = kConverterMax;
  const std::int32_t factor = fFullScale == k12BitFullScale ? 1 : kFineFactor;
  if (lo > -kNarrowBound * factor && hi < kNarrowBound * factor) {
    lo = -kNarrowSpan * factor;
    hi = kNarrowSpan * factor;
  }
  return {static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)};
}

double PlotMapping::CountToY(double count) const {
  if (!HasSpan()) return 0.0;
  const double span = static_cast<double>(limits.iPlotMax) - limits.iPlotMin;
  return height - (height / span) * (count - limits.iPlotMin);
}

double PlotMapping::VoltsToY(double volts) const {
  if (!HasSpan() || fFullScale == 0.0F) return 0.0;
  const double span = static_cast<double>(limits.iPlotMax) - limits.iPlotMin;
  const double c = volts / 10.0 * fFullScale;
  return height * (limits.iPlotMax - c) / span;
}

}  // namespace panel::data
