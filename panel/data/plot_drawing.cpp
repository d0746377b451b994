#include "data/plot_drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "data/axis_ticks.h"

namespace panel::data {

namespace {

PlotMapping MappingFor(const PlotScene& scene, QSize area) {
  return PlotMapping{scene.limits, scene.fFullScale, static_cast<double>(area.height())};
}

void DrawAxis(QPainter& painter, const PlotScene& scene, QSize area) {
  const QFontMetrics metrics(painter.font());
  const int textHeight = metrics.height();
  painter.setPen(kAxisColour);
  for (const AxisTick& t : ComputeAxisTicks(MappingFor(scene, area), textHeight)) {
    // The mark covers kTickLength pixels starting at the left edge.
    painter.drawLine(0, t.y, kTickLength - 1, t.y);
    if (!t.showLabel) continue;
    const QString text = QString::fromStdString(t.text);
    painter.drawText(QRect(kLabelLeft, t.labelTop, metrics.horizontalAdvance(text) + 1, textHeight),
                     Qt::AlignLeft | Qt::AlignTop, text);
  }
}

void DrawData(QPainter& painter, const PlotScene& scene, QSize area) {
  const std::vector<QPoint> vertices = DataVertices(scene, area);
  if (vertices.empty()) return;
  painter.setPen(kDataColour);
  if (scene.mode == PlotMode::Points) {
    painter.drawPoints(vertices.data(), static_cast<int>(vertices.size()));
  } else {
    painter.drawPolyline(vertices.data(), static_cast<int>(vertices.size()));
  }
}

}  // namespace

std::vector<QPoint> DataVertices(const PlotScene& scene, QSize area) {
  std::vector<QPoint> vertices;
  const PlotMapping mapping = MappingFor(scene, area);
  if (!mapping.HasSpan()) return vertices;
  const double dx = area.width() / static_cast<double>(kCountedSamples);
  double s = scene.samples[0];
  vertices.reserve(kCountedSamples);
  for (int i = 0; i < kCountedSamples; ++i) {
    const double sample = scene.samples[static_cast<std::size_t>(i)];
    if (scene.mode == PlotMode::Smooth && i > 0) s = (s + sample) / 2.0;
    const double count = scene.mode == PlotMode::Smooth ? s : sample;
    vertices.emplace_back(RoundHalfEven(i * dx), RoundHalfEven(mapping.CountToY(count)));
  }
  return vertices;
}

void DrawPlot(QPainter& painter, const PlotScene& scene, QSize area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  DrawAxis(painter, scene, area);
  DrawData(painter, scene, area);
  painter.restore();
}

}  // namespace panel::data
