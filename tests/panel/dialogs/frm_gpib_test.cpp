// The GPIB configuration dialog: the pair it shows, OK changing the panel's link and the
// library's address, Close and Esc changing nothing, and a library that cannot be loaded.
#include "dialogs/frm_gpib.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialog_fixture.h"
#include "link/library_bindings.h"

namespace panel::dialogs::test {
namespace {

class GpibTest : public DialogTest {
 protected:
  static QRadioButton* Card(const frmGpib& dlg, int index) {
    return Child<QRadioButton>(dlg, QString("optId%1").arg(index).toLatin1().constData());
  }
  static QListWidget* Addresses(const frmGpib& dlg) { return Child<QListWidget>(dlg, "lstAddress"); }
  static void ChooseAddress(const frmGpib& dlg, int address) {
    QListWidget* list = Addresses(dlg);
    QListWidgetItem* item = list->item(address);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
};

TEST_F(GpibTest, ShowsThePresentCardAndAddress) {
  model.gSys.Link.Gpib.ud = 2;
  model.gSys.Link.Gpib.iAddr = 7;
  const frmGpib dlg(model);
  EXPECT_EQ(dlg.windowTitle(), "GPIB Configuration");
  for (int card = 0; card < frmGpib::kCards; ++card) {
    EXPECT_EQ(Card(dlg, card)->isChecked(), card == 2) << card;
  }
  QListWidget* list = Addresses(dlg);
  ASSERT_EQ(list->count(), frmGpib::kAddresses);
  EXPECT_EQ(list->item(0)->text(), " 0");
  EXPECT_EQ(list->item(31)->text(), " 31");
  EXPECT_EQ(list->currentRow(), 7);
}

TEST_F(GpibTest, OkPointsThePanelAndTheLibraryAtTheChosenPair) {
  kxtest::ScopedInstrument moved(0, 12);
  model.gSys.Link.Gpib.ud = 1;
  frmGpib dlg(model);
  dlg.show();
  Click(dlg, "optId0");
  ChooseAddress(dlg, 12);
  Click(dlg, "cmdOK");
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(model.gSys.Link.Gpib.ud, 0);
  EXPECT_EQ(model.gSys.Link.Gpib.iAddr, 12);
  moved->expect().reply(ByteReply(0x81));
  moved->expect().reply(WordReply(0));
  std::int16_t mode = 0;
  lib::kx81RdSysMode(kSlot, mode);
  EXPECT_EQ(mode, -127);
  EXPECT_EQ(moved->messages(), Primitives({"<00000865"}));
}

TEST_F(GpibTest, OkWithoutChangesHandsTheSamePairToTheLibraryAgain) {
  frmGpib dlg(model);
  dlg.show();
  Click(dlg, "cmdOK");
  EXPECT_EQ(model.gSys.Link.Gpib.ud, 0);
  EXPECT_EQ(model.gSys.Link.Gpib.iAddr, 29);
  ExpectPrimitive(ByteReply(1));
  std::int16_t mode = 0;
  lib::kx81RdSysMode(kSlot, mode);
  EXPECT_EQ(mode, 1);
}

// The items read " 0" to " 31"; typing an address finds it all the same. Keys typed one
// after another add up; a sum that finds nothing starts again from the last key.
TEST_F(GpibTest, TypingAnAddressSelectsIt) {
  const std::pair<const char*, int> cases[] = {{"15", 15}, {"7", 7}, {"0", 0}, {"31", 31}, {"3", 3}, {"45", 5}};
  const int interval = QApplication::keyboardInputInterval();
  // Long enough that the keys of one case always count as typed together.
  QApplication::setKeyboardInputInterval(60000);
  for (const auto& [typed, row] : cases) {
    frmGpib dlg(model);
    dlg.show();
    QTest::keyClicks(Addresses(dlg), typed);
    EXPECT_EQ(Addresses(dlg)->currentRow(), row) << typed;
    if (row == 15) {
      Click(dlg, "cmdOK");
      EXPECT_EQ(model.gSys.Link.Gpib.iAddr, 15);
    }
  }
  QApplication::setKeyboardInputInterval(interval);
}

TEST_F(GpibTest, CloseAndEscChangeNothing) {
  for (const bool esc : {false, true}) {
    frmGpib dlg(model);
    dlg.show();
    Click(dlg, "optId2");
    ChooseAddress(dlg, 5);
    if (esc) {
      QTest::keyClick(&dlg, Qt::Key_Escape);
    } else {
      Click(dlg, "cmdClose");
    }
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(model.gSys.Link.Gpib.ud, 0);
    EXPECT_EQ(model.gSys.Link.Gpib.iAddr, 29);
  }
}

TEST_F(GpibTest, WhenTheLibraryCannotBeLoadedTheLinkKeepsTheNewPairAndTheDialogStaysOpen) {
  frmGpib dlg(model);
  dlg.show();
  ChooseAddress(dlg, 4);
  lib::UseLibraryFile("libkx81cal-missing.so");
  Click(dlg, "cmdOK");
  lib::UseLibraryFile(lib::kKx81CalFileName);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"cmdOK_Click| 48\t"}));
  EXPECT_EQ(model.gSys.Link.Gpib.iAddr, 4);
  EXPECT_TRUE(dlg.isVisible());
}

}  // namespace
}  // namespace panel::dialogs::test
