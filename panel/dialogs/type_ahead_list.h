// A list box whose type-ahead reads its items as the operator reads them: the address list
// of the GPIB dialog holds number texts with a blank in front (" 15"), which the toolkit's
// own search, matching from the first character, never finds.
#pragma once

#include <QElapsedTimer>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace panel::dialogs {

/// The first of items whose text, leading blanks left out, starts with typed (case does not
/// matter); -1 when none does or typed is empty.
int TypeAheadRow(const QStringList& items, const QString& typed);

class TypeAheadList : public QListWidget {
  Q_OBJECT
 public:
  using QListWidget::QListWidget;

  /// Characters typed within the keyboard input interval add up ("1", then "5": " 15");
  /// when the sum finds no item, the last character alone starts a new search.
  void keyboardSearch(const QString& search) override;

 private:
  QString typed_;
  QElapsedTimer sinceLastKey_;
};

}  // namespace panel::dialogs
