// The About window, which needs no instrument, and the Version window's two lines with and
// without a channel and after failed queries.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_version.h"

namespace panel::dialogs::test {
namespace {

using AboutTest = DialogTest;

TEST_F(AboutTest, ShowsNameVersionAndIconWithoutASystem) {
  instrument->setListening(false);
  frmAbout dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "About");
  EXPECT_EQ(Child<QLabel>(dlg, "Label1")->text(), "Panel 81");
  EXPECT_EQ(Child<QLabel>(dlg, "lblVersion")->text(), "Version:  1.00");
  EXPECT_EQ(Child<QLabel>(dlg, "imgIcon")->pixmap().size(), QSize(32, 32));
  Click(dlg, "cmdOK");
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(Messages().empty());
}

class VersionTest : public DialogTest {
 protected:
  static std::pair<QString, QString> Lines(const frmVersion& dlg) {
    return {Child<QLabel>(dlg, "lblSystem")->text(), Child<QLabel>(dlg, "lblChannel")->text()};
  }
  static inline const std::pair<QString, QString> kUnknown{"System: ?", "Channel: ?"};
  static inline const std::string kSystemVersion = "8100 V2.05  ";
  static inline const std::string kFirmware = std::string("0000FW 1.10") + '\0';
};

TEST_F(VersionTest, ShowsTheSystemAndChannelVersions) {
  SelectChannel(2, 0);
  instrument->expect().reply(kSystemVersion);
  ExpectPrimitive(kFirmware);
  frmVersion dlg(model);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Version");
  EXPECT_EQ(Lines(dlg), std::make_pair(QString("System: 8100 V2.05  "), QString("Channel: FW 1.10 ")));
  std::vector<std::string> expected{"Q0"};
  for (const std::string& m : Primitives({"<00000868"})) {
    expected.push_back(m);
  }
  EXPECT_EQ(Messages(), expected);
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(VersionTest, WithoutAChannelBothLinesShowTheQuestionMark) {
  NoChannel();
  instrument->expect().reply(kSystemVersion);
  const frmVersion dlg(model);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Form_Load| 9\t"}));
  EXPECT_EQ(Lines(dlg), kUnknown);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Q0"}));
}

TEST_F(VersionTest, AFailedSystemQueryShowsTheQuestionMarks) {
  SelectChannel(2, 0);
  ExpectRejected(kSystemVersion);
  const frmVersion dlg(model);
  EXPECT_EQ(Shown(), (std::vector<std::string>{kCommandRejected, "Form_Load| 28000\t"}));
  EXPECT_EQ(Lines(dlg), kUnknown);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Q0"}));
}

TEST_F(VersionTest, AFailedChannelQueryAlsoReplacesTheSystemLine) {
  SelectChannel(2, 0);
  instrument->expect().reply(kSystemVersion);
  ExpectRejected(kFirmware);
  const frmVersion dlg(model);
  EXPECT_EQ(Shown(), (std::vector<std::string>{kLibraryRejected, "Form_Load| 28000\t"}));
  EXPECT_EQ(Lines(dlg), kUnknown);
}

}  // namespace
}  // namespace panel::dialogs::test
