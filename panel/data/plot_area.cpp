#include "data/plot_area.h"

#include <QPainter>

namespace panel::data {

PlotArea::PlotArea(QWidget* parent) : QWidget(parent) {
  // The whole picture is painted each time; no parent background shows through.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void PlotArea::Clear() {
  shown_ = false;
  update();
}

void PlotArea::Draw(const PlotScene& scene) {
  scene_ = scene;
  shown_ = true;
  update();
}

void PlotArea::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), kPlotBackground);
  if (shown_) DrawPlot(painter, scene_, size());
}

}  // namespace panel::data
