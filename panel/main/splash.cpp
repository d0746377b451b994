#include "main/splash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <QVBoxLayout>
#include <memory>

namespace panel {

namespace {

constexpr int kPanelGrey = 192;
constexpr int kBevelWidth = 3;
constexpr int kExposePollMs = 5;
constexpr int kExposeLimitMs = 1000;

std::unique_ptr<frmSplash>& Splash() {
  static std::unique_ptr<frmSplash> splash;
  return splash;
}

}  // namespace

SSPanel::SSPanel(QWidget* parent) : QFrame(parent), label_(new QLabel(this)) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(kBevelWidth);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(kPanelGrey, kPanelGrey, kPanelGrey));
  grey.setColor(QPalette::WindowText, Qt::black);
  setPalette(grey);

  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  QFont big = label_->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  label_->setFont(big);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(kBevelWidth * 2, kBevelWidth * 2, kBevelWidth * 2, kBevelWidth * 2);
  box->addWidget(label_);
}

void SSPanel::setCaption(const QString& caption) {
  label_->setText(caption);
  // Mapping keeps the event loop busy, so the new caption is painted now, not later.
  if (isVisible()) repaint();
}

QString SSPanel::caption() const { return label_->text(); }

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pnlDisplay(new SSPanel(this)) {
  setObjectName("frmSplash");
  pnlDisplay->setObjectName("pnlDisplay");
  resize(428, 414);  // 6420 x 6210 twips at 15 twips per pixel
}

void frmSplash::resizeEvent(QResizeEvent* /*event*/) {
  pnlDisplay->setGeometry(0, 0, width(), height());
}

void SplashShow() {
  auto& splash = Splash();
  splash = std::make_unique<frmSplash>();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    splash->setGeometry(s.x() + s.width() / 4, s.y() + s.height() / 4, s.width() / 2,
                        s.height() / 2);
  }
  splash->show();
  WaitUntilExposed(*splash, kExposeLimitMs);
  splash->pnlDisplay->repaint();
}

// A window manager maps a window some time after show(), and until then nothing painted
// reaches the screen; the mapping that follows processes no events, so a splash window not
// yet exposed would stay blank to the end. Window-system events are taken until it is (the
// operator's input stays queued), within a limit for a display that never exposes it.
bool WaitUntilExposed(QWidget& window, int limitMs) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QWindow* handle = window.windowHandle();
    if (handle != nullptr && handle->isExposed()) return true;
    if (waited.elapsed() >= limitMs) return false;
    QThread::msleep(kExposePollMs);
  }
}

void SplashMessage(const QString& sText) {
  if (auto& splash = Splash()) splash->pnlDisplay->setCaption(sText);
}

void SplashRemove() { Splash().reset(); }

frmSplash* SplashWindow() { return Splash().get(); }

}  // namespace panel
