#include "main/list_click.h"

#include <QEvent>
#include <QListWidget>
#include <QSignalBlocker>

namespace panel {

ListClick::ListClick(QListWidget& list) : QObject(&list) {
  list.viewport()->installEventFilter(this);
  connect(&list, &QListWidget::itemSelectionChanged, this, &ListClick::onSelectionChanged);
  connect(&list, &QListWidget::clicked, this, &ListClick::onClicked);
}

bool ListClick::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) changedSincePress_ = false;
  return false;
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
