#include "dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace panel::dialogs {

namespace {

// Left and top of a window are those of its frame, as the window manager places it; the
// frame of a dialog not yet shown is its client area.
QPoint CentredIn(const QRect& area, const QWidget& dialog) {
  const QRect frame = dialog.frameGeometry();
  return {area.left() + (area.width() - frame.width()) / 2,
          area.top() + (area.height() - frame.height()) / 2};
}

}  // namespace

void PlaceAtLeftTop(QWidget& dialog, const QWidget& main) { dialog.move(main.pos()); }

void PlaceAtLeftTopWithWidth(QWidget& dialog, const QWidget& main) {
  dialog.move(main.pos());
  dialog.resize(main.width(), dialog.height());
}

void PlaceCentredOver(QWidget& dialog, const QWidget& main) {
  dialog.move(CentredIn(main.frameGeometry(), dialog));
}

void PlaceCentredOnScreen(QWidget& dialog, const QWidget* main) {
  const QScreen* screen = main != nullptr ? main->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    dialog.move(CentredIn(screen->geometry(), dialog));
  }
}

}  // namespace panel::dialogs
