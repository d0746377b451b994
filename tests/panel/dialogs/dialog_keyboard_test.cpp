// The dialogs from the keyboard: the control that has the focus when a dialog opens, every
// Tab in turn until the focus is back there, and Esc from wherever the focus is.
#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

#include "dialog_fixture.h"
#include "dialogs/frm_8100_sys_mode.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_attenuator.h"
#include "dialogs/frm_dacs.h"
#include "dialogs/frm_gpib.h"
#include "dialogs/frm_resistors.h"
#include "dialogs/frm_version.h"

namespace panel::dialogs::test {
namespace {

struct KeyboardCase {
  const char* name;
  std::function<void(DialogTest&)> script;
  std::function<std::unique_ptr<QDialog>(SystemModel&)> make;
  std::vector<std::string> order;
};

void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }

class KeyboardTest : public DialogTest, public ::testing::WithParamInterface<KeyboardCase> {
 protected:
  /// Loads the dialog on an amplifier with balance and all four resistors, shows it and
  /// makes it the active window.
  std::unique_ptr<QDialog> Open() {
    SelectChannel(2, 0, {kCapBalance, kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2});
    GetParam().script(*this);
    std::unique_ptr<QDialog> dialog = GetParam().make(model);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog;
  }
};

TEST_P(KeyboardTest, FocusStartsAtTheFirstControlAndTabVisitsEachInTurn) {
  const std::unique_ptr<QDialog> dialog = Open();
  std::vector<std::string> visited;
  for (std::size_t step = 0; step <= GetParam().order.size(); ++step) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    visited.push_back(focus->objectName().toStdString());
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  std::vector<std::string> expected = GetParam().order;
  expected.push_back(expected.front());
  EXPECT_EQ(visited, expected);
}

// No control keeps Esc to itself: from each one in turn it closes the dialog unanswered
// and sends nothing.
TEST_P(KeyboardTest, EscFromAnyControlClosesTheDialogWithoutSending) {
  for (std::size_t step = 0; step < GetParam().order.size(); ++step) {
    const std::unique_ptr<QDialog> dialog = Open();
    for (std::size_t tab = 0; tab < step; ++tab) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const std::size_t sent = Messages().size();
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible()) << focus->objectName().toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Rejected) << focus->objectName().toStdString();
    EXPECT_EQ(Messages().size(), sent) << focus->objectName().toStdString();
  }
}

template <typename Dialog>
std::unique_ptr<QDialog> Make(SystemModel& model) {
  if constexpr (std::is_constructible_v<Dialog, SystemModel&>) {
    return std::make_unique<Dialog>(model);
  } else {
    return std::make_unique<Dialog>();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, KeyboardTest,
    ::testing::Values(
        KeyboardCase{"frmDacs",
                     [](DialogTest& t) {
                       for (int row = 0; row < kDacRowCount; ++row) {
                         t.ExpectPrimitive(WordReply(0));
                       }
                     },
                     Make<frmDacs>,
                     {"hsb0", "hsb1", "hsb2", "hsb3", "chkPoll", "cmdClose"}},
        KeyboardCase{"frmResistors",
                     [](DialogTest& t) { t.instrument->expect().reply("     350       0      -1    12.5      99"); },
                     Make<frmResistors>,
                     {"cmdOK", "cmdCancel", "txtResistor0", "txtResistor1", "txtResistor2", "txtResistor3"}},
        // Tab enters an option group at the option that is selected.
        KeyboardCase{"frmGpib", [](DialogTest& t) { t.model.gSys.Link.Gpib.ud = 2; }, Make<frmGpib>,
                     {"lstAddress", "optId2", "cmdOK", "cmdClose"}},
        KeyboardCase{"frmAttenuator", [](DialogTest& t) { t.instrument->expect().reply("0.1000"); },
                     Make<frmAttenuator>, {"opt1", "cmdClose"}},
        KeyboardCase{"frm8100SysMode",
                     [](DialogTest& t) {
                       for (int word = 0; word < 3; ++word) {
                         t.ExpectPrimitive(ByteReply(0) + std::string(word == 1 ? 1 : 0, '\0'));
                       }
                     },
                     Make<frm8100SysMode>,
                     {"cmdOK", "cmdCancel", "chkDebugOption0", "chkDebugOption1", "chkDebugOption2", "chkDebugOption3",
                      "chkDebugOption4", "chkDebugOption5", "chkDebugOption6", "chkDebugOption7", "chkDebug",
                      "chkDefault8120", "chk12Bit"}},
        KeyboardCase{"frmAbout", [](DialogTest&) {}, Make<frmAbout>, {"cmdOK"}},
        KeyboardCase{"frmVersion",
                     [](DialogTest& t) {
                       t.instrument->expect().reply("8100 V2.05  ");
                       t.ExpectPrimitive(std::string("0000FW 1.10") + '\0');
                     },
                     Make<frmVersion>, {"cmdOK"}}),
    [](const ::testing::TestParamInfo<KeyboardCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panel::dialogs::test
