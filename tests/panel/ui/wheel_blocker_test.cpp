// Controls that send a command on a change take no wheel, with or without the focus; the
// keys still work.
#include "ui/wheel_blocker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

namespace panel::ui {
namespace {

void Wheel(QWidget& control, int notch) {
  const QPointF at(control.width() / 2.0, control.height() / 2.0);
  QWheelEvent wheel(at, control.mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&control, &wheel);
}

struct ControlCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>(int& changes)> make;  // counts the changes it signals
  Qt::Key key;                                                  // a key that makes one change
};

const ControlCase kControls[] = {
    {"drop-down",
     [](int& changes) {
       auto combo = std::make_unique<QComboBox>();
       combo->addItems({"Int Azro", "Ext Azro", "Disabled"});
       combo->setCurrentIndex(1);
       QObject::connect(combo.get(), &QComboBox::activated, [&changes] { ++changes; });
       return combo;
     },
     Qt::Key_Down},
    {"scroll bar",
     [](int& changes) {
       auto bar = std::make_unique<QScrollBar>(Qt::Horizontal);
       bar->setRange(-100, 100);
       bar->setFocusPolicy(Qt::StrongFocus);
       QObject::connect(bar.get(), &QScrollBar::valueChanged, [&changes] { ++changes; });
       return bar;
     },
     Qt::Key_Right},
};

TEST(WheelBlockerTest, TheWheelChangesNothingButTheKeysStillDo) {
  for (const ControlCase& c : kControls) {
    int changes = 0;
    const std::unique_ptr<QWidget> control = c.make(changes);
    WheelBlocker::Install(*control);
    control->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    for (const bool focused : {false, true}) {
      if (focused) {
        control->activateWindow();
        control->setFocus();
      }
      Wheel(*control, 120);
      Wheel(*control, -120);
      EXPECT_EQ(changes, 0) << c.name << (focused ? " focused" : "");
    }
    QTest::keyClick(control.get(), c.key);
    EXPECT_EQ(changes, 1) << c.name;
  }
}

}  // namespace
}  // namespace panel::ui
