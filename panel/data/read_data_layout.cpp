#include "data/read_data_layout.h"

#include "data/plot_scale.h"
#include "ui/window_size.h"

namespace panel::data {

namespace {

// One screen pixel: the options end that far inside their frame's right edge.
constexpr int kOnePixel = 1;

QRect Below(const QRect& above, int left, int gap, QSize size) {
  return QRect(QPoint(left, above.top() + above.height() + gap), size);
}

// A column of label rows starting at (left, top), each directly below the one before.
void LabelColumn(std::array<QRect, kLabelRows>& rows, int left, int top, int width, int height) {
  rows[0] = QRect(left, top, width, height);
  for (std::size_t k = 1; k < rows.size(); ++k) rows[k] = Below(rows[k - 1], left, 0, {width, height});
}

}  // namespace

ReadDataLayout LayOutReadData(QSize inner, int m, const ReadDataDesign& d) {
  const double halfW = inner.width() / 2.0;
  const int w = ui::NonNegative(RoundHalfEven(halfW - 2 * m));
  ReadDataLayout l;
  LabelColumn(l.lblData, m, m, w, d.labelHeight);
  LabelColumn(l.lblHistory, RoundHalfEven(halfW + m), m, w, d.labelHeight);

  const int left = ui::NonNegative(inner.width() - d.cmdClose.width() - m);
  const int colWidth = d.cmdClose.width();
  l.cmdClose = Below(l.lblData[4], left, m, d.cmdClose);
  l.cmdTakeData = Below(l.cmdClose, left, 2 * m, d.cmdTakeData);
  l.chkLoop = Below(l.cmdTakeData, left, m, d.chkLoop);
  l.fraPlotMode = Below(l.chkLoop, left, m, {colWidth, d.fraPlotModeHeight});
  for (std::size_t k = 0; k < l.optPlotMode.size(); ++k) {
    const QPoint at = d.optPlotModeTopLeft[k];
    l.optPlotMode[k] = QRect(at, QSize(colWidth - at.x() - kOnePixel, d.optPlotModeHeight));
  }
  l.lblSamples = Below(l.fraPlotMode, left, m, {colWidth, d.lblSamples.height()});
  l.clbSamples = Below(l.lblSamples, left, 0, {colWidth, d.clbSamples.height()});

  const int top = l.cmdClose.top();
  l.picDisplay = QRect(m, top, ui::NonNegative(left - 2 * m), ui::NonNegative(inner.height() - top - m));
  return l;
}

}  // namespace panel::data
