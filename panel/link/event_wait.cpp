#include "link/event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace panel {

namespace {

// Pause between rounds of event processing so a long wait does not spin the processor.
constexpr unsigned long kWaitSliceMs = 1;

}  // namespace

void WaitWithEvents(std::int32_t lMs) {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication::processEvents();
  while (timer.elapsed() < lMs) {
    QThread::msleep(kWaitSliceMs);
    QCoreApplication::processEvents();
  }
}

}  // namespace panel
