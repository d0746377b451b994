// The panel's real message box as the operator sees it: the system's texts unchanged, and
// wide enough for the window manager to show the whole title, however short the text.
// With KX_SCREENSHOT_DIR set, each box is also saved there as a PNG for a look by eye.
#include "ui/qt_message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>

namespace panel::ui {
namespace {

// What a title bar needs besides the title: the window's icon and three buttons.
constexpr int kTitleBarButtonsPx = 4 * 24;

struct BoxCase {
  const char* text;
  const char* title;
};

TEST(MessageBoxTest, TheBoxIsWideEnoughForItsTitleAndKeepsTheTexts) {
  const BoxCase cases[] = {{" 28000\t", "cmdOK_Click"},
                           {" 28000\t", "Form_Load"},
                           {" 9\t", "TakeData"},
                           {"Instrument returned error\nStatus Byte: 2h InvalidCommand", "PANEL81"},
                           {"Card refused the write\nAnalog Fine Offset = 1", "PANEL81"},
                           {" 6\t", "txtGain_LostFocus"}};
  QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  titleFont.setBold(true);
  const QString dir = qEnvironmentVariable("KX_SCREENSHOT_DIR");
  int shot = 0;
  for (const BoxCase& c : cases) {
    const auto box = NewMessageBox(c.text, c.title, nullptr);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_EQ(box->text().toStdString(), c.text);
    EXPECT_EQ(box->windowTitle().toStdString(), c.title);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(c.title) + kTitleBarButtonsPx) << c.title;
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      EXPECT_TRUE(box->grab().save(QDir(dir).filePath(QString("message_box_%1.png").arg(++shot))));
    }
    box->close();
  }
}

// Room for the title never narrows a box that its text makes wider.
TEST(MessageBoxTest, ALongTextKeepsItsWidth) {
  const std::string text(60, 'W');
  const auto withTitle = NewMessageBox(text, "T", nullptr);
  QMessageBox plain(QMessageBox::NoIcon, "T", QString::fromStdString(text), QMessageBox::Ok);
  withTitle->show();
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(withTitle.get()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  EXPECT_EQ(withTitle->width(), plain.width());
}

}  // namespace
}  // namespace panel::ui
