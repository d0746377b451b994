// What the Read Data picture shows: the voltage axis in white and the first 100 samples in
// cyan on black, as points, as lines, or as lines through a running two-sample mean.
#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

#include "data/history_ring.h"
#include "data/plot_scale.h"

class QPainter;

namespace panel::data {

/// Plot styles (optPlotMode indexes).
enum class PlotMode : std::int16_t { Points = 0, Lines = 1, Smooth = 2 };

inline const QColor kPlotBackground{0, 0, 0};
inline const QColor kDataColour{0, 255, 255};
inline const QColor kAxisColour{255, 255, 255};

/// Everything a drawing of the plot needs.
struct PlotScene {
  std::array<std::int16_t, kCountedSamples> samples{};
  PlotLimits limits;
  float fFullScale = 0;
  PlotMode mode = PlotMode::Lines;
};

/// The pixels of the data: one vertex per sample at x = i * width / 100. Points are drawn
/// alone, Lines and Smooth join consecutive vertices; Smooth plots s(0) = sample 0, then
/// s(i) = (s(i-1) + sample i) / 2. Empty while the limits span nothing.
std::vector<QPoint> DataVertices(const PlotScene& scene, QSize area);

/// Draws the axis and the data onto a picture of the given size (the background is the
/// caller's); labels use the painter's font.
void DrawPlot(QPainter& painter, const PlotScene& scene, QSize area);

}  // namespace panel::data
