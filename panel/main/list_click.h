// The Click event of a list box as the window's handlers expect it: raised whenever the
// selected line changes (by the operator, the keyboard or the program) and also when the
// operator clicks the line that is already selected. Emptying the list with ClearList raises
// nothing (QListWidget::clear() drops the selection first, which would).
#pragma once

#include <QObject>

class QListWidget;

namespace panel {

class ListClick : public QObject {
  Q_OBJECT

 public:
  /// Watches list; list owns the relay.
  explicit ListClick(QListWidget& list);

 Q_SIGNALS:
  void Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onSelectionChanged();
  void onClicked();

  QListWidget& list_;
  bool changedSincePress_ = false;
};

/// The selected line of a single-selection list, -1 when none.
int SelectedLine(const QListWidget& list);
/// Selects line (none for -1 or a line the list does not have).
void SelectLine(QListWidget& list, int line);
/// Removes every line without raising Click.
void ClearList(QListWidget& list);
/// The text of a line, "" when the list has no such line.
QString LineText(const QListWidget& list, int line);

}  // namespace panel
