// picDisplay, the Read Data picture: black, and showing the plot last drawn until it is
// cleared. Every repaint (an expose, a resize) draws that plot again.
#pragma once

#include <QWidget>

#include "data/plot_drawing.h"

namespace panel::data {

class PlotArea : public QWidget {
  Q_OBJECT
 public:
  explicit PlotArea(QWidget* parent = nullptr);

  /// Blanks the picture.
  void Clear();
  /// Shows scene (axis and data) from now on.
  void Draw(const PlotScene& scene);
  /// True while a plot is shown.
  bool HasPlot() const { return shown_; }
  const PlotScene& scene() const { return scene_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlotScene scene_;
  bool shown_ = false;
};

}  // namespace panel::data
