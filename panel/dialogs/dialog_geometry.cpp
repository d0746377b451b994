#include "dialog_geometry.h"

#include <QWidget>

namespace panel::dialogs {

void PlaceTwips(QWidget& widget, int left, int top, int width, int height) {
  widget.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace panel::dialogs
