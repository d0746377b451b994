#include "main/list_click.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace panel {

ListClick::ListClick(QListWidget& list) : QObject(&list), list_(list) {
  list.viewport()->installEventFilter(this);
  list.installEventFilter(this);
  connect(&list, &QListWidget::itemSelectionChanged, this, &ListClick::onSelectionChanged);
  connect(&list, &QListWidget::clicked, this, &ListClick::onClicked);
}

// A list box keeps the line a click chose: the view would drop it on a press beside the
// lines, a Ctrl+press on the chosen line or Ctrl+Space, and the handlers would then index
// their tables with no line. Those events go no further; a press beside the lines still
// gives the list the focus, as a click into a list box does.
bool ListClick::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (watched != list_.viewport()) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QListWidgetItem* item = list_.itemAt(mouse->position().toPoint());
      if (item == nullptr) {
        list_.setFocus(Qt::MouseFocusReason);
        return true;
      }
      if (mouse->modifiers().testFlag(Qt::ControlModifier) && item->isSelected()) return true;
      if (event->type() == QEvent::MouseButtonPress) changedSincePress_ = false;
      return false;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      return watched == &list_ && key->modifiers().testFlag(Qt::ControlModifier) &&
             (key->key() == Qt::Key_Space || key->key() == Qt::Key_Select);
    }
    default:
      return false;
  }
}

void ListClick::onSelectionChanged() {
  changedSincePress_ = true;
  Q_EMIT Click();
}

// A press on a new line has already raised Click through the selection change.
void ListClick::onClicked() {
  if (!changedSincePress_) Q_EMIT Click();
  changedSincePress_ = false;
}

int SelectedLine(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.front());
}

void SelectLine(QListWidget& list, int line) {
  if (line >= 0 && line < list.count()) {
    list.setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
  } else {
    list.setCurrentRow(-1);
    list.clearSelection();
  }
}

void ClearList(QListWidget& list) {
  const QSignalBlocker quiet(list);
  list.clear();
}

QString LineText(const QListWidget& list, int line) {
  const QListWidgetItem* item = list.item(line);
  return item == nullptr ? QString() : item->text();
}

}  // namespace panel
