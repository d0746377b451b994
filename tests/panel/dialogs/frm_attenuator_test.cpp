// The attenuator dialog on a scripted instrument: the option the reading selects, what a
// choice sends, and failures.
#include "dialogs/frm_attenuator.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialog_fixture.h"

namespace panel::dialogs::test {
namespace {

class AttenuatorTest : public DialogTest {
 protected:
  static QRadioButton* Option(const frmAttenuator& dlg, int index) {
    return Child<QRadioButton>(dlg, QString("opt%1").arg(index).toLatin1().constData());
  }
  static std::vector<bool> Checked(const frmAttenuator& dlg) {
    std::vector<bool> checked;
    for (int i = 0; i < kAttenuatorOptionCount; ++i) {
      checked.push_back(Option(dlg, i)->isChecked());
    }
    return checked;
  }
};

TEST_F(AttenuatorTest, TheReadingSelectsItsOptionWithoutSendingIt) {
  SelectChannel(1, 0, {kCapVcal});
  instrument->expect().reply("0.0100");
  const frmAttenuator dlg(model);
  EXPECT_EQ(dlg.windowTitle(), "Vcal Attenuator");
  EXPECT_EQ(Checked(dlg), (std::vector<bool>{false, false, true, false}));
  EXPECT_FALSE(model.gSys.bBusy);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"X?"}));
}

TEST_F(AttenuatorTest, AReadingOfNoOptionSelectsNoneAndEachChoiceIsSent) {
  SelectChannel(1, 0, {kCapVcal});
  instrument->expect().reply("0.5000");
  frmAttenuator dlg(model);
  dlg.show();
  EXPECT_EQ(Checked(dlg), (std::vector<bool>(4, false)));
  Click(dlg, "opt1");
  Click(dlg, "opt3");
  Click(dlg, "opt0");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"X?", "X0.1000", "X0.0010", "X1.0000"}));
  Click(dlg, "cmdClose");
  EXPECT_FALSE(dlg.isVisible());
}

// The dialog opens with the focus on the option it selected; an arrow key chooses the next
// one, which is sent like a click.
TEST_F(AttenuatorTest, TheArrowKeysChooseAndSendTheNextOption) {
  SelectChannel(1, 0, {kCapVcal});
  instrument->expect().reply("0.1000");
  frmAttenuator dlg(model);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  ASSERT_EQ(QApplication::focusWidget(), Option(dlg, 1));
  QTest::keyClick(Option(dlg, 1), Qt::Key_Down);
  EXPECT_EQ(Checked(dlg), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"X?", "X0.0100"}));
}

TEST_F(AttenuatorTest, ARejectedChoiceIsReportedUnderItsHandler) {
  SelectChannel(1, 0, {kCapVcal});
  instrument->expect().reply("1.0000");
  frmAttenuator dlg(model);
  dlg.show();
  ExpectRejected();
  Click(dlg, "opt2");
  EXPECT_EQ(Shown(), (std::vector<std::string>{kCommandRejected, "opt_Click| 28000\t"}));
  EXPECT_TRUE(dlg.isVisible());
}

TEST_F(AttenuatorTest, AfterAFailedReadNoOptionIsSelectedAndAChoiceIsSent) {
  SelectChannel(1, 0, {kCapVcal});
  ExpectRejected("0.1000");
  frmAttenuator dlg(model);
  dlg.show();
  EXPECT_EQ(Shown(), (std::vector<std::string>{kCommandRejected}));
  EXPECT_EQ(Checked(dlg), (std::vector<bool>(4, false)));
  Click(dlg, "opt1");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"X?", "X0.1000"}));
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
}

}  // namespace
}  // namespace panel::dialogs::test
