#include "main/spin_button.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>

namespace panel {

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize SpinButton::sizeHint() const { return {17, 19}; }

QRect SpinButton::halfRect(Half half) const {
  const int upper = height() / 2;
  if (half == Half::Up) return {0, 0, width(), upper};
  return {0, upper, width(), height() - upper};
}

void SpinButton::paintHalf(QPainter& painter, Half half) const {
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = halfRect(half);
  option.state |= (pressed_ == half) ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);

  // A solid triangle that points the way the half moves the gain.
  const QRect r = option.rect.adjusted(2, 2, -2, -2);
  const int side = std::max(2, std::min(r.width(), r.height() * 2) / 2);
  const QPoint c = r.center() + (pressed_ == half ? QPoint(1, 1) : QPoint());
  const int rise = std::max(1, side / 2);
  QPolygon arrow;
  if (half == Half::Up) {
    arrow << QPoint(c.x() - side / 2, c.y() + rise / 2) << QPoint(c.x() + side / 2, c.y() + rise / 2)
          << QPoint(c.x(), c.y() - rise / 2 - (rise % 2));
  } else {
    arrow << QPoint(c.x() - side / 2, c.y() - rise / 2) << QPoint(c.x() + side / 2, c.y() - rise / 2)
          << QPoint(c.x(), c.y() + rise / 2 + (rise % 2));
  }
  const QColor ink = isEnabled() ? palette().color(QPalette::ButtonText)
                                 : palette().color(QPalette::Disabled, QPalette::ButtonText);
  painter.setPen(ink);
  painter.setBrush(ink);
  painter.drawPolygon(arrow);
}

void SpinButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  paintHalf(painter, Half::Up);
  paintHalf(painter, Half::Down);
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = halfAt(event->position().toPoint());
  update();
}

// The step is taken on release, inside the half that was pressed, as a push button
// clicks; a message box that the step may raise then finds no press left pending.
void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
  const Half released = halfAt(event->position().toPoint());
  const Half pressed = pressed_;
  pressed_ = Half::None;
  update();
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) ||
      released != pressed) {
    return;
  }
  if (pressed == Half::Up) {
    Q_EMIT SpinUp();
  } else if (pressed == Half::Down) {
    Q_EMIT SpinDown();
  }
}

SpinButton::Half SpinButton::halfAt(QPoint point) const {
  return halfRect(Half::Up).contains(point) ? Half::Up : Half::Down;
}

}  // namespace panel
