// The mouse wheel and the controls that send a command when their value changes (the DAC
// scroll bars, the auto-zero drop-down): a wheel turned while the pointer merely passes over
// such a control would write to the instrument without a click, so those controls take no
// wheel at all, focused or not. Clicks and keys work as before.
#pragma once

#include <QObject>

class QWidget;

namespace panel::ui {

/// Eats every wheel event of the control it is installed on.
class WheelBlocker : public QObject {
  Q_OBJECT
 public:
  /// Installs a blocker on control; control owns it.
  static void Install(QWidget& control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit WheelBlocker(QWidget& control);
};

}  // namespace panel::ui
