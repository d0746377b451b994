#include "dialogs/type_ahead_list.h"

#include <QApplication>

namespace panel::dialogs {

int TypeAheadRow(const QStringList& items, const QString& typed) {
  if (typed.isEmpty()) {
    return -1;
  }
  for (qsizetype row = 0; row < items.size(); ++row) {
    const QString& text = items[row];
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ') {
      ++start;
    }
    if (QStringView(text).mid(start).startsWith(typed, Qt::CaseInsensitive)) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

void TypeAheadList::keyboardSearch(const QString& search) {
  if (search.isEmpty()) {
    return;
  }
  const bool goesOn = sinceLastKey_.isValid() && sinceLastKey_.elapsed() < QApplication::keyboardInputInterval();
  sinceLastKey_.start();
  typed_ = goesOn ? typed_ + search : search;
  QStringList items;
  for (int row = 0; row < count(); ++row) {
    items.append(item(row)->text());
  }
  int row = TypeAheadRow(items, typed_);
  if (row < 0 && typed_ != search) {
    typed_ = search;
    row = TypeAheadRow(items, typed_);
  }
  if (row >= 0) {
    setCurrentRow(row);
    scrollToItem(item(row));
  }
}

}  // namespace panel::dialogs
