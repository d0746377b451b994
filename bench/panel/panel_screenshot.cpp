// Pictures of the main window on the built-in rack, offscreen: at its start-up size and at a
// small size, and of the splash window with a mapping caption, each written as a PNG file
// (for checking the layout by eye).
//
//   QT_QPA_PLATFORM=offscreen panel_screenshot <directory>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <cstdio>

#include "main/frm_panel81.h"
#include "main/splash.h"

namespace {

constexpr QSize kSmall{300, 260};

bool Save(QWidget& window, const QString& path) {
  QApplication::processEvents();
  const bool ok = window.grab().save(path);
  std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "could not write", qPrintable(path), window.width(),
              window.height());
  return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  panel::SystemModel model;
  panel::frmPanel81 window(model);
  window.Form_Load();
  window.show();
  bool ok = Save(window, dir.filePath("panel81-startup.png"));
  window.resize(kSmall);
  ok = Save(window, dir.filePath("panel81-small.png")) && ok;
  panel::SplashShow();
  panel::SplashMessage("Mapping channel  3");
  ok = Save(*panel::SplashWindow(), dir.filePath("panel81-splash.png")) && ok;
  panel::SplashRemove();
  return ok ? 0 : 1;
}
