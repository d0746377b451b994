#include "ui/wheel_blocker.h"

#include <QEvent>
#include <QWidget>

namespace panel::ui {

WheelBlocker::WheelBlocker(QWidget& control) : QObject(&control) { control.installEventFilter(this); }

void WheelBlocker::Install(QWidget& control) { new WheelBlocker(control); }

bool WheelBlocker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace panel::ui
