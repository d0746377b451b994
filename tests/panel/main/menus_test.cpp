// The menus: the items' enabled states when System and Amp open, the Amp actions and
// shortcuts, GPIB Clear and where each dialog is placed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "panel_fixture.h"
#include "sim/default_rack.h"

namespace panel::test {
namespace {

using Texts = std::vector<std::string>;

class MenusTest : public PanelTest {
 protected:
  /// Opens menu as the operator would (its opening handler runs) and closes it again.
  void Open(QMenu* menu) {
    menu->popup(window->mapToGlobal(QPoint(0, 0)));
    menu->hide();
  }
  std::vector<bool> AmpItems() const {
    std::vector<bool> states;
    for (const QAction* a : {window->mnuAmpDigitize, window->mnuAmpBalance, window->mnuAmpAutozero,
                             window->mnuAmpResistors, window->mnuAmpAttenuator, window->mnuAmpDacs}) {
      states.push_back(a->isEnabled());
    }
    return states;
  }
  /// Runs a menu item whose dialog is modal and returns the dialog's frame as it was shown.
  QRect DialogGeometry(QAction* item) {
    QRect shown;
    QTimer::singleShot(0, [&shown] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        shown = dialog->geometry();
        dialog->reject();
      }
    });
    item->trigger();
    return shown;
  }
};

TEST_F(MenusTest, CaptionsAccessKeysAndShortcuts) {
  StartDefault();
  struct Item {
    const QAction* action;
    const char* caption;
    const char* shortcut;
  };
  const std::vector<Item> items{
      {window->mnuFile->menuAction(), "&File", ""},
      {window->mnuFileExit, "E&xit", ""},
      {window->mnuRemap->menuAction(), "&Remap", ""},
      {window->mnuRemapSystem, "&System", "Ctrl+R"},
      {window->mnuGpib->menuAction(), "&Gpib", ""},
      {window->mnuGpibClear, "Clear", ""},
      {window->mnuGpibConfigure, "Configure...", ""},
      {window->mnuSystem->menuAction(), "&System", ""},
      {window->mnuSystemVersion, "&Version", ""},
      {window->mnuSystemDebug, "&Debug", ""},
      {window->mnuAmp->menuAction(), "&Amp", ""},
      {window->mnuAmpDigitize, "&Digitize...", "Ctrl+D"},
      {window->mnuAmpBalance, "&Balance", "Ctrl+B"},
      {window->mnuAmpAutozero, "&Zero", "Ctrl+Z"},
      {window->mnuAmpResistors, "&Resistors...", ""},
      {window->mnuAmpAttenuator, "&Attenuator...", ""},
      {window->mnuAmpDacs, "DACs...", ""},
      {window->mnuHelp->menuAction(), "&Help", ""},
      {window->mnuHelpAbout, "About...", ""},
  };
  for (const Item& i : items) {
    EXPECT_EQ(i.action->text().toStdString(), i.caption);
    EXPECT_EQ(i.action->shortcut().toString().toStdString(), i.shortcut) << i.caption;
  }
  EXPECT_EQ(window->windowTitle().toStdString(), "Panel 81");
  EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(MenusTest, AmpItemsFollowTheSelectedAmplifier) {
  StartDefault();
  Open(window->mnuAmp);  // slot 1: balance enabled, auto-zero off, every option
  EXPECT_EQ(AmpItems(), (std::vector<bool>{true, true, false, true, true, true}));

  ClickLine(*window->lstChannel, 2);  // slot 4: auto-zero on, no balance, shunts, Vcal
  Open(window->mnuAmp);
  EXPECT_EQ(AmpItems(), (std::vector<bool>{true, false, true, true, true, true}));

  ClickLine(*window->lstChannel, 5);  // slot 12: waveform card
  Open(window->mnuAmp);
  EXPECT_EQ(AmpItems(), (std::vector<bool>(6, false)));

  window->lstChannel->clearSelection();
  ClickLine(*window->lstChannel, 6);  // slot 17: shunt calibrations, no Vcal, no balance
  Open(window->mnuAmp);
  EXPECT_EQ(AmpItems(), (std::vector<bool>{true, false, false, true, false, true}));
}

// After a refused channel select the instrument still addresses the channel shown before:
// no Amp item may act, neither from the menu nor by its shortcut, until a select goes through.
TEST_F(MenusTest, FailedChannelSelectDisablesEveryAmpItem) {
  StartDefault();
  rack().faults().addStatusBits({"S 4", 0x02, 1});
  ClickLine(*window->lstChannel, 2);  // slot 4: every item but Balance once selected
  ASSERT_EQ(box.count(), 1U);
  Open(window->mnuAmp);
  EXPECT_EQ(AmpItems(), (std::vector<bool>(6, false)));
  ClearRecords();
  bool dialogShown = false;  // Ctrl+D would open Read Data; close it rather than wait
  QTimer::singleShot(0, [&dialogShown] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialogShown = true;
      dialog->reject();
    }
  });
  for (const Qt::Key key : {Qt::Key_D, Qt::Key_Z, Qt::Key_B}) {
    QTest::keyClick(window.get(), key, Qt::ControlModifier);
  }
  QApplication::processEvents();
  EXPECT_FALSE(dialogShown);
  EXPECT_TRUE(Messages().empty());

  ClickLine(*window->lstChannel, 2);  // the select goes through now
  Open(window->mnuAmp);
  EXPECT_EQ(AmpItems(), (std::vector<bool>{true, false, true, true, true, true}));
}

TEST_F(MenusTest, NoChannelDisablesEveryAmpItem) {
  Start(RackOf({}));
  Open(window->mnuAmp);
  EXPECT_EQ(AmpItems(), (std::vector<bool>(6, false)));
}

TEST_F(MenusTest, SystemItemsNeedTheInstrument) {
  sim::RackConfig off = sim::DefaultRack();
  off.poweredOn = false;
  Start(off);
  Open(window->mnuSystem);
  EXPECT_FALSE(window->mnuSystemVersion->isEnabled());
  EXPECT_FALSE(window->mnuSystemDebug->isEnabled());

  rack().setPowered(true);
  QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);  // Remap/System
  EXPECT_TRUE(model.gSys.bOnline);
  EXPECT_EQ(window->lstChannel->count(), 7);
  Open(window->mnuSystem);
  EXPECT_TRUE(window->mnuSystemVersion->isEnabled());
  EXPECT_TRUE(window->mnuSystemDebug->isEnabled());
}

TEST_F(MenusTest, BalanceAndZeroShortcuts) {
  StartDefault();  // slot 1: balance enabled, auto-zero off
  ClearRecords();
  window->txtGain->setFocus();  // the shortcuts act from the gain text too
  QTest::keyClick(window->txtGain, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Ascii(), (Texts{"B1"}));

  ClickLine(*window->lstChannel, 2);  // slot 4: internal auto-zero on
  ClearRecords();
  window->txtGain->setFocus();
  QTest::keyClick(window->txtGain, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Ascii(), (Texts{"B2", "R1D1"}));
  EXPECT_TRUE(box.shown().empty());
}

// A shortcut acts as if its menu had been opened: the items' states follow the channel shown
// now, not the one shown when the Amp menu was last opened (at start every item is enabled).
TEST_F(MenusTest, AmpShortcutsFollowTheChannelShownNow) {
  StartDefault();
  window->chkBalance->click();  // slot 1: balance enable off, so Balance is not offered
  ClearRecords();
  QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Ascii(), Texts{});

  window->chkBalance->click();
  ClearRecords();
  QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Ascii(), Texts{"B1"});

  ClickLine(*window->lstChannel, 4);  // slot 9: digital i/o, no Amp item at all
  ClearRecords();
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Ascii(), Texts{});
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(MenusTest, GpibClearShowsNothingEvenWithoutAnInstrument) {
  StartDefault();
  window->mnuGpibClear->trigger();
  EXPECT_EQ(device().deviceClears(), 1);
  rack().setPowered(false);
  window->mnuGpibClear->trigger();
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(MenusTest, DialogPlacements) {
  StartDefault();
  window->move(40, 30);
  window->resize(640, 560);  // room for the Read Data window's own minimum size
  const QRect main = window->geometry();

  const QRect gpib = DialogGeometry(window->mnuGpibConfigure);
  EXPECT_EQ(gpib.topLeft(), main.topLeft());
  const QRect dacs = DialogGeometry(window->mnuAmpDacs);
  EXPECT_EQ(dacs.topLeft(), main.topLeft());
  EXPECT_EQ(dacs.width(), main.width());
  const QRect readData = DialogGeometry(window->mnuAmpDigitize);  // the main window's place
  EXPECT_EQ(readData, main);
  const QRect version = DialogGeometry(window->mnuSystemVersion);
  // Centred to within the few pixels a dialog's own layout may add when it is shown.
  constexpr int kSlack = 4;
  EXPECT_NEAR(version.center().x(), main.center().x(), kSlack);
  EXPECT_NEAR(version.center().y(), main.center().y(), kSlack);
  const QRect about = DialogGeometry(window->mnuHelpAbout);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_NEAR(about.center().x(), screen.center().x(), kSlack);
  EXPECT_NEAR(about.center().y(), screen.center().y(), kSlack);
  EXPECT_TRUE(box.shown().empty());
}

}  // namespace
}  // namespace panel::test
