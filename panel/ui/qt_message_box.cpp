#include "ui/qt_message_box.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QString>

namespace panel::ui {

namespace {

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The window manager draws the title in a font of its own, often bold, beside the window's
// icon and its buttons; a box sized by its text alone ("28000" and a tab) would show only
// the title's first letter.
constexpr int kTitleBarDecorationPx = 150;

int TitleBarWidth(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarDecorationPx;
}

// A box sizes itself from its layout each time it is shown, so the room for the title goes
// into the layout: an empty row across every column, as wide as the title bar needs.
void MakeRoomForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) {
    return;
  }
  grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

std::unique_ptr<QMessageBox> NewMessageBox(std::string_view text, std::string_view title, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, Latin1(title), Latin1(text), QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  MakeRoomForTitle(*box);
  return box;
}

void QtMessageBox::Show(std::string_view text, std::string_view title) {
  NewMessageBox(text, title, QApplication::activeWindow())->exec();
}

}  // namespace panel::ui
