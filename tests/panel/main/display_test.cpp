// The channel display on the built-in rack: what the operator sees after selecting each
// kind of channel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "main/spin_button.h"
#include "main/splash.h"
#include "panel_fixture.h"
#include "sim/default_rack.h"

namespace panel::test {
namespace {

using Texts = std::vector<std::string>;

// Lines of lstChannel in the built-in rack, by slot.
constexpr int kLineSlot1 = 0;   // 8120/8130, every option, voltage excitation, gain 100
constexpr int kLineSlot3 = 1;   // 8110, 16-bit, external auto-zero only, no current table
constexpr int kLineSlot6 = 3;   // old style, current excitation
constexpr int kLineSlot9 = 4;   // digital i/o

class DisplayTest : public PanelTest {
 protected:
  void SetUp() override {
    StartDefault();
    startupBoxes_ = box.count();
    ClearRecords();
  }
  std::size_t startupBoxes_ = 0;
  std::string Text(const QLabel* l) const { return l->text().toStdString(); }
};

TEST_F(DisplayTest, StartsOnTheFirstChannelWithoutAMessage) {
  EXPECT_EQ(startupBoxes_, 0U);
  EXPECT_EQ(Lines(*window->lstChannel), (Texts{" 1", " 3", " 4", " 6", " 9", " 12", " 17"}));
  EXPECT_EQ(window->lstChannel->currentRow(), 0);
  EXPECT_EQ(Text(window->lblSerialNumber), "S/N: K1300417");
  EXPECT_EQ(Text(window->lblModelNumber), "Model: 8130-01 ");
  EXPECT_EQ(Text(window->lblCommandSet), "CS: 8120/8130 ( 1)");
  EXPECT_EQ(Text(window->lblDig), "Digitizer: 12-bit, right ( 0)");
  EXPECT_EQ(Lines(*window->lstGain),
            (Texts{" 1", " 2", " 5", " 10", " 20", " 50", " 100", " 200", " 500", " 1000", " 2000", " 5000"}));
  EXPECT_EQ(window->lstGain->currentRow(), 6);
  EXPECT_EQ(window->txtGain->text().toStdString(), " 100");
  EXPECT_TRUE(window->optExcMode[0]->isChecked());
  EXPECT_EQ(Lines(*window->lstExc), (Texts{" .5", " 1", " 2", " 2.5", " 5", " 10"}));
  EXPECT_EQ(window->lstExc->currentRow(), 4);
  EXPECT_TRUE(window->chkBalance->isChecked());
  EXPECT_TRUE(window->chkRemoteSense->isChecked());
  EXPECT_FALSE(window->chkZcal->isChecked());
  EXPECT_EQ(window->lstInput->count(), 9);
  EXPECT_EQ(window->lstInput->currentRow(), 0);
  // The reading taken at selection: volts with four decimals, then the count.
  const QRegularExpression reading(R"(^-?\d+\.\d{4} V  \([ -]\d+\)$)");
  EXPECT_TRUE(reading.match(window->chkData->text()).hasMatch()) << window->chkData->text().toStdString();
  EXPECT_FALSE(window->chkData->isChecked());
}

TEST_F(DisplayTest, AmplifierWithOnlyExternalAutoZeroAndNoCurrentExcitation) {
  ClickLine(*window->lstChannel, kLineSlot3);
  EXPECT_TRUE(box.shown().empty());
  EXPECT_EQ(Text(window->lblDig), "Digitizer: 16-bit ( 2)");
  EXPECT_FALSE(window->optExcMode[1]->isEnabled());
  EXPECT_TRUE(window->optExcMode[0]->isEnabled());
  ASSERT_EQ(window->clbAzro->count(), 2);
  EXPECT_EQ(window->clbAzro->itemText(0).toStdString(), "Ext Azro");
  EXPECT_EQ(window->clbAzro->itemText(1).toStdString(), "Disabled");
  EXPECT_FALSE(window->chkBalance->isEnabled());
  EXPECT_EQ(Lines(*window->lstInput), (Texts{"Transducer", "Vcal", "Rcal 1", "Xmon V"}));
  EXPECT_EQ(window->txtGain->text().toStdString(), " 10");
  // The channel select comes before the reading.
  EXPECT_EQ(Ascii(), (Texts{"S 3", "R1D1"}));
}

TEST_F(DisplayTest, CurrentExcitedOldStyleAmplifier) {
  ClickLine(*window->lstChannel, kLineSlot6);
  EXPECT_EQ(Text(window->lblCommandSet), "CS: 8120/8130, old style ( 0)");
  EXPECT_TRUE(window->optExcMode[1]->isChecked());
  EXPECT_EQ(Lines(*window->lstExc), (Texts{" .1", " .2", " .5", " 1", " 2", " 5", " 10"}));
  EXPECT_EQ(window->lstExc->currentRow(), 3);
  EXPECT_EQ(Lines(*window->lstGain), (Texts{" 1", " 10", " 100", " 1000"}));
}

TEST_F(DisplayTest, DigitalCardDisablesTheAmplifierControls) {
  ClickLine(*window->lstChannel, kLineSlot9);
  EXPECT_EQ(Text(window->lblCommandSet), "CS: 8140 (digital i/o) ( 3)");
  EXPECT_EQ(Text(window->lblDig), "Digitizer: 8140/8145 ( 3)");
  for (QWidget* w : std::initializer_list<QWidget*>{
           window->lstGain, window->txtGain, window->spnGain, window->clbAzro, window->chkBalance,
           window->lstFilter, window->lstExc, window->optExcMode[0], window->optExcMode[1],
           window->optExcMode[2], window->chkRemoteSense, window->lstInput, window->chkZcal}) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  EXPECT_TRUE(window->chkData->isEnabled());
  EXPECT_EQ(Ascii(), (Texts{"S 9"}));  // no reading on a card that is not an amplifier
}

// Controls greyed after an amplifier was shown hold none of its values: not for a digital
// card, not after a refused channel select, not with no channel at all, where the identity
// labels are emptied too.
TEST_F(DisplayTest, GreyedControlsShowNothingOfTheChannelShownBefore) {
  struct Case {
    const char* name;
    std::function<void()> grey;
    const char* serial;  // the serial number label afterwards
  };
  const std::vector<Case> cases{
      {"digital card", [this] { ClickLine(*window->lstChannel, kLineSlot9); }, "S/N: K1400215"},
      {"refused select",
       [this] {
         rack().faults().addStatusBits({"S 3", 0x02, 1});
         ClickLine(*window->lstChannel, kLineSlot3);
       },
       "S/N: K1100932"},
      {"no channel", [this] { window->lstChannel->clearSelection(); }, "S/N: "},
  };
  for (const Case& c : cases) {
    ClickLine(*window->lstChannel, kLineSlot1);
    ASSERT_GT(window->lstGain->count(), 0);
    ASSERT_TRUE(window->chkBalance->isChecked());
    c.grey();
    for (const QListWidget* l : {window->lstGain, window->lstFilter, window->lstExc, window->lstInput}) {
      EXPECT_EQ(l->count(), 0) << c.name << " " << l->objectName().toStdString();
    }
    EXPECT_EQ(window->clbAzro->count(), 0) << c.name;
    EXPECT_TRUE(window->txtGain->text().isEmpty()) << c.name;
    for (const QCheckBox* b : {window->chkBalance, window->chkZcal, window->chkRemoteSense}) {
      EXPECT_FALSE(b->isChecked()) << c.name << " " << b->objectName().toStdString();
    }
    for (const QRadioButton* o : window->optExcMode) EXPECT_FALSE(o->isChecked()) << c.name;
    EXPECT_EQ(window->chkData->text().toStdString(), "Read data") << c.name;
    EXPECT_EQ(Text(window->lblSerialNumber), c.serial) << c.name;
  }
  EXPECT_EQ(Text(window->lblCommandSet), "CS: ");
  EXPECT_EQ(Text(window->lblDig), "Digitizer: ");
}

TEST_F(DisplayTest, ClearingTheSelectionDisablesEveryChannelControl) {
  window->lstChannel->clearSelection();
  EXPECT_EQ(model.gSys.iCurChannel, -1);
  EXPECT_FALSE(window->chkData->isEnabled());
  EXPECT_FALSE(window->lstGain->isEnabled());
  EXPECT_TRUE(Messages().empty());
}

// The window opens over the middle half of the screen from its top, four fifths high; the
// splash window covers the middle quarter.
TEST_F(DisplayTest, StartUpPlacesTheWindowAndTheSplash) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(screen.width() / 4, 0));
  EXPECT_EQ(window->size(), QSize(screen.width() / 2, screen.height() * 4 / 5));
  SplashShow();
  ASSERT_NE(SplashWindow(), nullptr);
  EXPECT_EQ(SplashWindow()->geometry(), QRect(screen.width() / 4, screen.height() / 4,
                                              screen.width() / 2, screen.height() / 2));
  EXPECT_EQ(SplashWindow()->pnlDisplay->geometry(), SplashWindow()->rect());
  // On the screen before the mapping starts, which processes no events that would paint it.
  ASSERT_NE(SplashWindow()->windowHandle(), nullptr);
  EXPECT_TRUE(SplashWindow()->windowHandle()->isExposed());
  SplashRemove();
}

// A window manager maps a window a while after it is shown: the wait covers that, and gives
// up on a window that never appears.
TEST_F(DisplayTest, WaitUntilExposedWaitsForTheWindowToAppear) {
  QWidget late;
  late.resize(100, 100);
  QTimer::singleShot(30, &late, [&late] { late.show(); });
  EXPECT_TRUE(WaitUntilExposed(late, 2000));
  EXPECT_TRUE(late.windowHandle()->isExposed());

  QWidget never;
  EXPECT_FALSE(WaitUntilExposed(never, 20));
}

TEST_F(DisplayTest, ResizedWindowKeepsItsColumnsAndTheGainEntry) {
  for (const QSize size : {QSize(640, 480), QSize(1000, 800), QSize(100, 100)}) {
    window->resize(size);
    const QWidget* client = window->centralWidget();
    EXPECT_GE(client->width(), client->minimumWidth());
    // The gain text ends one pixel inside the spin button, which ends with the gain list.
    EXPECT_EQ(window->txtGain->geometry().right(), window->spnGain->x()) << size.width();
    EXPECT_EQ(window->spnGain->geometry().right(), window->lstGain->geometry().right());
    const int width = window->lstGain->width();
    for (const QWidget* list : {window->lstFilter, window->lstExc, window->lstInput}) {
      EXPECT_NEAR(list->width(), width, 1) << size.width();
    }
    EXPECT_LE(window->lstInput->geometry().right(), client->width());
    EXPECT_GT(window->lstGain->height(), 0);
    // The excitation options stay clear of the frame's line and title.
    const QRect inside = window->fraExcMode->contentsRect();
    for (const QRadioButton* o : window->optExcMode) {
      EXPECT_GE(o->y(), inside.top()) << o->objectName().toStdString();
      EXPECT_LE(o->geometry().bottom(), inside.bottom()) << o->objectName().toStdString();
    }
  }
}

TEST_F(DisplayTest, TabVisitsTheControlsInPanelOrder) {
  window->activateWindow();
  window->lstChannel->setFocus();
  Texts visited;
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  // Of the excitation options only the selected one takes the focus.
  EXPECT_EQ(visited, (Texts{"chkData", "lstGain", "txtGain", "clbAzro", "chkBalance", "lstFilter",
                            "lstExc", "optExcMode0", "chkRemoteSense", "lstInput", "chkZcal",
                            "lstChannel"}));
}

// A list always keeps the line a click chose: a click beside the lines, a Ctrl+click or
// Ctrl+Space on the chosen line take nothing away (the filter list would otherwise index its
// table with no line, the channel list drop the channel shown).
TEST_F(DisplayTest, TheOperatorCannotTakeTheChosenLineAway) {
  for (QListWidget* list : {window->lstChannel, window->lstFilter, window->lstInput}) {
    const std::string name = list->objectName().toStdString();
    const int chosen = list->currentRow();
    ASSERT_GE(chosen, 0) << name;
    QWidget* viewport = list->viewport();
    window->txtGain->setFocus();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(4, viewport->height() - 4));
    EXPECT_TRUE(list->hasFocus()) << name;
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(4, viewport->height() - 4));
    const QPoint onChosen = list->visualItemRect(list->item(chosen)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, onChosen);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(list->selectedItems().size(), 1) << name;
    EXPECT_EQ(list->row(list->selectedItems().front()), chosen) << name;
    EXPECT_TRUE(box.shown().empty()) << name;
    EXPECT_EQ(model.gSys.iCurChannel, 0) << name;
  }
}

TEST_F(DisplayTest, SelectingAChannelAgainDoesNotRebuildItsLists) {
  QListWidgetItem* first = window->lstGain->item(0);
  ClickLine(*window->lstChannel, kLineSlot1);  // the selected line, clicked again
  EXPECT_EQ(window->lstGain->item(0), first);
  EXPECT_EQ(Ascii().back(), "R1D1");
}

// Two amplifiers that offer the same input modes, the second one in a mode it does not offer
// (a card whose options disagree with its state): its list must not keep showing the first
// one's mode.
TEST_F(PanelTest, InputModeOutsideTheOfferedListSelectsNoLine) {
  constexpr std::array<bool, 4> kAllTables{true, true, true, true};
  sim::Card second = sim::MakeAmplifier(1, 0, {}, kAllTables);
  second.amp->input = sim::InputMode::VC;
  Start(RackOf({{1, sim::MakeAmplifier(1, 0, {}, kAllTables)}, {2, second}}));
  ASSERT_EQ(Lines(*window->lstInput), (Texts{"Transducer"}));
  EXPECT_EQ(window->lstInput->currentRow(), 0);

  QListWidgetItem* transducer = window->lstInput->item(0);
  ClickLine(*window->lstChannel, 1);
  EXPECT_EQ(window->lstInput->item(0), transducer);  // same list, not rebuilt
  EXPECT_TRUE(window->lstInput->selectedItems().isEmpty());
  EXPECT_TRUE(box.shown().empty());
}

// Two amplifiers whose gain tables have the same length and differ in their last entry:
// the list is rebuilt for the second one, not kept because its line count fits.
TEST_F(PanelTest, GainListOfTheSameLengthIsRebuiltWhenAValueDiffers) {
  constexpr std::array<bool, 4> kAllTables{true, true, true, true};
  sim::Card first = sim::MakeAmplifier(1, 0, {}, kAllTables);
  first.amp->table(sim::Table::Gain).values = {1, 2, 5, 10};
  sim::Card second = sim::MakeAmplifier(1, 0, {}, kAllTables);
  second.amp->table(sim::Table::Gain).values = {1, 2, 5, 20};
  second.amp->gain = 20;
  Start(RackOf({{1, first}, {2, second}}));
  ASSERT_EQ(Lines(*window->lstGain), (Texts{" 1", " 2", " 5", " 10"}));
  ClickLine(*window->lstChannel, 1);
  EXPECT_EQ(Lines(*window->lstGain), (Texts{" 1", " 2", " 5", " 20"}));
  EXPECT_EQ(window->lstGain->currentRow(), 3);
  EXPECT_TRUE(box.shown().empty());
}

}  // namespace
}  // namespace panel::test
