#include "link/utilities.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>

namespace panel {

namespace {

constexpr int kFirstDigit = 48;
constexpr int kLastDigit = 57;
constexpr int kFirstPrintable = 32;
constexpr int kKeyDelete = 127;
// Pause between rounds of event processing so a long wait does not spin the processor.
constexpr unsigned long kWaitSliceMs = 1;

}  // namespace

int NonNegative(int i) { return i >= 0 ? i : 0; }

void WaitWithEvents(std::int32_t lMs) {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication::processEvents();
  while (timer.elapsed() < lMs) {
    QThread::msleep(kWaitSliceMs);
    QCoreApplication::processEvents();
  }
}

void FilterDecimalKey(int& KeyAscii, std::string_view text, std::string_view selectedText) {
  if ((KeyAscii >= kFirstDigit && KeyAscii <= kLastDigit) || KeyAscii == kKeyBackspace) {
    return;
  }
  if (KeyAscii == kKeyDecimalPoint) {
    // A second point only when the one already there is about to be typed over.
    const bool hasPoint = text.find('.') != std::string_view::npos;
    const bool replacesPoint = selectedText.find('.') != std::string_view::npos;
    if (hasPoint && !replacesPoint) {
      KeyAscii = 0;
    }
    return;
  }
  KeyAscii = 0;
}

void FilterDecimalKey(int& KeyAscii, const QLineEdit& txt) {
  const QByteArray text = txt.text().toLatin1();
  const QByteArray selected = txt.selectedText().toLatin1();
  FilterDecimalKey(KeyAscii, std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                   std::string_view(selected.constData(), static_cast<std::size_t>(selected.size())));
}

DecimalKeyFilter::DecimalKeyFilter(QLineEdit& txt) : QObject(&txt), txt_(txt) {
  txt.installEventFilter(this);
}

bool DecimalKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &txt_ || event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const QString typed = key->text();
  // Only typed characters are filtered; editing and shortcut keys (Delete, Ctrl+C, Return)
  // reach the box as they are.
  const int keyAscii0 = typed.isEmpty() ? 0 : typed.at(0).unicode();
  if (keyAscii0 != kKeyBackspace && (keyAscii0 < kFirstPrintable || keyAscii0 == kKeyDelete)) {
    return false;
  }
  int keyAscii = keyAscii0;
  FilterDecimalKey(keyAscii, txt_);
  return keyAscii == 0;
}

}  // namespace panel
