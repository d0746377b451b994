// The keyboard path through the dialogs: the control that has the focus when the dialog
// opens, then every Tab in turn until the focus is back there.
#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

#include "dialog_fixture.h"
#include "dialogs/frm8100SysMode.h"
#include "dialogs/frmAttenuator.h"
#include "dialogs/frmGpib.h"
#include "dialogs/frmResistors.h"

namespace panel::dialogs::test {
namespace {

struct TabOrderCase {
  const char* name;
  std::function<void(DialogTest&)> script;
  std::function<std::unique_ptr<QDialog>()> make;
  std::vector<std::string> order;
};

void PrintTo(const TabOrderCase& c, std::ostream* os) { *os << c.name; }

class TabOrderTest : public DialogTest, public ::testing::WithParamInterface<TabOrderCase> {};

TEST_P(TabOrderTest, FocusStartsAtTheFirstControlAndTabVisitsEachInTurn) {
  SelectChannel(1, 0, {kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2});
  GetParam().script(*this);
  std::unique_ptr<QDialog> dialog = GetParam().make();
  dialog->show();
  QApplication::setActiveWindow(dialog.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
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

template <typename Dialog>
std::unique_ptr<QDialog> Make() {
  return std::make_unique<Dialog>();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TabOrderTest,
    ::testing::Values(
        TabOrderCase{"frmResistors",
                     [](DialogTest& t) { t.instrument->expect().reply("     350       0      -1    12.5      99"); },
                     Make<frmResistors>,
                     {"cmdOK", "cmdCancel", "txtResistor0", "txtResistor1", "txtResistor2", "txtResistor3"}},
        // Tab enters an option group at the option that is selected.
        TabOrderCase{"frmGpib", [](DialogTest&) { gSys.Link.Gpib.ud = 2; }, Make<frmGpib>,
                     {"lstAddress", "optId2", "cmdOK", "cmdClose"}},
        TabOrderCase{"frmAttenuator", [](DialogTest& t) { t.instrument->expect().reply("0.1000"); },
                     Make<frmAttenuator>, {"opt1", "cmdClose"}},
        TabOrderCase{"frm8100SysMode",
                     [](DialogTest& t) {
                       for (int word = 0; word < 3; ++word) {
                         t.ExpectPrimitive(ByteReply(0) + std::string(word == 1 ? 1 : 0, '\0'));
                       }
                     },
                     Make<frm8100SysMode>,
                     {"cmdOK", "cmdCancel", "chkDebugOption0", "chkDebugOption1", "chkDebugOption2", "chkDebugOption3",
                      "chkDebugOption4", "chkDebugOption5", "chkDebugOption6", "chkDebugOption7", "chkDebug",
                      "chkDefault8120", "chk12Bit"}}),
    [](const ::testing::TestParamInfo<TabOrderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panel::dialogs::test
