// A vertical spin button: two arrow halves on one small raised control. Pressing the upper
// half raises SpinUp, the lower half SpinDown, once per click; it takes no keyboard focus,
// like the spin control it stands in for beside the gain text.
#pragma once

#include <QWidget>

namespace panel {

class SpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit SpinButton(QWidget* parent = nullptr);

  QSize sizeHint() const override;

 Q_SIGNALS:
  void SpinUp();
  void SpinDown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Half { None, Up, Down };
  QRect halfRect(Half half) const;
  Half halfAt(QPoint point) const;
  void paintHalf(QPainter& painter, Half half) const;

  Half pressed_ = Half::None;
};

}  // namespace panel
