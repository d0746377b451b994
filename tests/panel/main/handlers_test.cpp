// The channel controls driven as an operator would on the built-in rack: what each one sends,
// what the panel keeps, and what the operator sees when the instrument refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

#include "main/display_text.h"
#include "main/spin_button.h"
#include "panel_fixture.h"
#include "sim/default_rack.h"

namespace panel::test {
namespace {

using Texts = std::vector<std::string>;
constexpr const char* kAzroOnly = "PANEL81|Instrument returned error\nStatus Byte: 10h Azro";
constexpr const char* kInvalid = "PANEL81|Instrument returned error\nStatus Byte: 2h InvalidCommand";

class HandlersTest : public PanelTest {
 protected:
  void SetUp() override {
    StartDefault();
    ClearRecords();
  }
  /// The next message matching pattern ends with these extra status bits.
  void Refuse(const char* pattern, std::uint8_t bits) { rack().faults().addStatusBits({pattern, bits, 1}); }
  /// Clicks a check box on its indicator.
  static void ClickBox(QCheckBox& box) {
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
  }
  void TypeGain(const char* text) {
    window->txtGain->setFocus();
    window->txtGain->selectAll();
    QTest::keyClicks(window->txtGain, text);
    QTest::keyClick(window->txtGain, Qt::Key_Return);
  }
  AmpInfo& Amp() { return model.aAmp[static_cast<std::size_t>(model.aChannel[static_cast<std::size_t>(model.gSys.iCurChannel)].iAmp)]; }
};

TEST_F(HandlersTest, GainLineSendsThePlainGainAndReads) {
  ClickLine(*window->lstGain, 2);
  EXPECT_EQ(Ascii(), (Texts{"G 5", "R1D1"}));
  EXPECT_EQ(window->txtGain->text().toStdString(), " 5");
  EXPECT_EQ(Amp().Gain.fValue, 5.0F);
  EXPECT_TRUE(box.shown().empty());
}

// A refused gain or filter: the auto-zero bit alone gives only the command report, anything
// else a second box naming the list.
TEST_F(HandlersTest, RefusedListChoiceGivesOneOrTwoBoxes) {
  struct Case {
    QListWidget* list;
    int line;
    const char* command;
    std::uint8_t bits;
    Texts shown;
  };
  const std::vector<Case> cases{
      {window->lstGain, 3, "G 10", 0x10, {kAzroOnly}},
      {window->lstGain, 4, "G 20", 0x02, {kInvalid, "PANEL81|Other KX error in lstGain"}},
      {window->lstFilter, 0, "F10", 0x10, {kAzroOnly}},
      {window->lstFilter, 1, "F100", 0x02, {kInvalid, "PANEL81|Other KX error in lstFilter"}},
  };
  for (const Case& c : cases) {
    ClearRecords();
    Refuse(c.command, c.bits);
    ClickLine(*c.list, c.line);
    EXPECT_EQ(Ascii(), (Texts{c.command})) << c.command;  // no reading after the failure
    EXPECT_EQ(Shown(), c.shown) << c.command;
  }
}

TEST_F(HandlersTest, RefusedInputModeIsReadBack) {
  Refuse("C2VC", 0x02);
  // While the report is open the channel ends up in another mode: the list shows that one.
  box.setOnShow([this](const RecordingMessageBox::Shown&) {
    rack().card(1)->amp->input = sim::InputMode::MV;
  });
  ClickLine(*window->lstInput, 1);
  box.setOnShow({});
  EXPECT_EQ(Ascii(), (Texts{"C2VC", "C2?"}));
  EXPECT_EQ(Shown(), (Texts{kInvalid}));
  EXPECT_EQ(window->lstInput->currentRow(), 6);
  EXPECT_EQ(Amp().iInputMode, kModeXmonV);

  ClearRecords();
  Refuse("C2R1", 0x10);
  ClickLine(*window->lstInput, 2);
  EXPECT_EQ(Ascii(), (Texts{"C2R1"}));
  EXPECT_EQ(window->lstInput->currentRow(), 2);
}

TEST_F(HandlersTest, AutoZeroModeChoiceAndItsFailures) {
  ASSERT_EQ(window->clbAzro->count(), 3);
  EXPECT_EQ(window->clbAzro->currentIndex(), 2);  // the instrument's mode: auto-zero off
  window->clbAzro->setFocus();
  QTest::keyClick(window->clbAzro, Qt::Key_Up);
  EXPECT_EQ(Ascii(), (Texts{"C1A1Y1"}));
  EXPECT_EQ(Amp().iAzroMode, kAzroExternal);
  EXPECT_EQ(Amp().iOpMode & (kOpAzroEnabled | kOpExtAzro), kOpAzroEnabled | kOpExtAzro);

  ClearRecords();
  Refuse("C1A0", 0x10);  // taken, with the auto-zero bit: the mode counts as set
  QTest::keyClick(window->clbAzro, Qt::Key_Down);
  EXPECT_EQ(Shown(), (Texts{kAzroOnly}));
  EXPECT_EQ(Amp().iAzroMode, kAzroDisabled);
  EXPECT_EQ(Amp().iOpMode & (kOpAzroEnabled | kOpExtAzro), 0);

  ClearRecords();
  Refuse("C1A1Y1", 0x02);  // refused: the list goes back to the mode the panel has
  QTest::keyClick(window->clbAzro, Qt::Key_Up);
  EXPECT_EQ(Shown(), (Texts{kInvalid}));
  EXPECT_EQ(Amp().iAzroMode, kAzroDisabled);
  EXPECT_EQ(window->clbAzro->currentIndex(), 2);
}

// A wheel turned over the window, whichever control is under the pointer and whether or
// not it has the focus, sends nothing: the auto-zero list takes no wheel, the lists only
// scroll.
TEST_F(HandlersTest, TheWheelSendsNothing) {
  const std::vector<QWidget*> controls{window->lstChannel, window->lstGain,   window->txtGain, window->spnGain,
                                       window->clbAzro,    window->lstFilter, window->lstExc,  window->lstInput,
                                       window->chkBalance, window->chkZcal,   window->chkData, window->optExcMode[0]};
  window->activateWindow();
  const int azro = window->clbAzro->currentIndex();
  for (QWidget* control : controls) {
    for (const bool focused : {false, true}) {
      if (focused) control->setFocus();
      ClearRecords();
      for (const int notch : {120, -120, -120}) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
      }
      EXPECT_EQ(Messages(), Texts{}) << control->objectName().toStdString() << (focused ? " focused" : "");
    }
  }
  EXPECT_EQ(window->clbAzro->currentIndex(), azro);
}

TEST_F(HandlersTest, TypedGainIsSentOnlyBeyondHalfAPercent) {
  ClickLine(*window->lstGain, 3);  // gain 10
  ClearRecords();
  TypeGain("10.04");
  EXPECT_EQ(Ascii(), (Texts{"G?"}));
  EXPECT_EQ(window->txtGain->text().toStdString(), " 10");

  ClearRecords();
  TypeGain("10.1");
  EXPECT_EQ(Ascii(), (Texts{"G* 10.1", "R1D1", "G?"}));
  EXPECT_NEAR(Amp().Gain.fValue, 10.1F, 0.01F);  // as the instrument reports it
  EXPECT_EQ(window->txtGain->text().toStdString(), ValueText(Amp().Gain.fValue));
  EXPECT_EQ(Amp().Gain.iCurIndex, -1);
  EXPECT_EQ(window->lstGain->currentRow(), -1);
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(HandlersTest, TypedGainOverAPresentGainOfZeroIsReportedAndNotSent) {
  Amp().Gain.fValue = 0;
  TypeGain("5");
  EXPECT_EQ(Shown(), (Texts{"txtGain_LostFocus| 11\t"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HandlersTest, GainTextTakesOnlyDigitsAndOnePoint) {
  window->txtGain->setFocus();
  window->txtGain->selectAll();
  QTest::keyClicks(window->txtGain, "2a0-.5.e");
  EXPECT_EQ(window->txtGain->text().toStdString(), "20.5");
  // Pasted text obeys the same rule as the keys.
  for (const char* pasted : {"-5", "1e3", ".2"}) {
    QApplication::clipboard()->setText(pasted);
    window->txtGain->paste();
  }
  EXPECT_EQ(window->txtGain->text().toStdString(), "20.5");
  EXPECT_TRUE(Messages().empty());
  // Leaving the field acts like Enter.
  QTest::keyClick(window->txtGain, Qt::Key_Tab);
  EXPECT_EQ(Ascii(), (Texts{"G* 20.5", "R1D1", "G?"}));
}

// The paste keys paste, and what they paste obeys the same rule as the context menu's
// paste and the typed keys.
TEST_F(HandlersTest, GainTextPasteKeysPasteWhatTheRuleLetsIn) {
  struct Case {
    const char* pasted;
    const char* after;  // the box's text after "20" and the paste
  };
  const Case cases[] = {{"5", "205"}, {".5", "20.5"}, {"-5", "20"}, {"1e3", "20"}, {"abc", "20"}};
  const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {{Qt::Key_V, Qt::ControlModifier},
                                                           {Qt::Key_Insert, Qt::ShiftModifier}};
  window->txtGain->setFocus();
  for (const auto& [key, modifier] : keys) {
    for (const Case& c : cases) {
      window->txtGain->selectAll();
      QTest::keyClicks(window->txtGain, "20");
      QApplication::clipboard()->setText(c.pasted);
      QTest::keyClick(window->txtGain, key, modifier);
      EXPECT_EQ(window->txtGain->text().toStdString(), c.after) << c.pasted << " key " << key;
    }
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HandlersTest, SpinStepsAndFollowsTheList) {
  QTest::mouseClick(window->spnGain, Qt::LeftButton, {}, QPoint(window->spnGain->width() / 2, 2));
  EXPECT_EQ(Ascii(), (Texts{"G+", "G?"}));
  EXPECT_EQ(window->txtGain->text().toStdString(), " 200");
  EXPECT_EQ(window->lstGain->currentRow(), 7);

  ClearRecords();
  Refuse("G-", 0x02);  // the step is reported; the gain is still read back and shown
  QTest::mouseClick(window->spnGain, Qt::LeftButton, {},
                    QPoint(window->spnGain->width() / 2, window->spnGain->height() - 2));
  EXPECT_EQ(Ascii(), (Texts{"G-", "G?"}));
  EXPECT_EQ(Shown(), (Texts{kInvalid}));
  EXPECT_EQ(window->txtGain->text().toStdString(), " 100");
  EXPECT_EQ(window->lstGain->currentRow(), 6);
}

TEST_F(HandlersTest, ExcitationKindSendsTheShownValueAndSwitchesTheExcitation) {
  QTest::mouseClick(window->optExcMode[2], Qt::LeftButton);
  EXPECT_EQ(Ascii(), (Texts{"C1E0"}));
  EXPECT_EQ(window->lstExc->count(), 0);
  EXPECT_FALSE(window->lstExc->isEnabled());
  EXPECT_EQ(Amp().iOpMode & kOpExcOn, 0);

  ClearRecords();
  // The current table is shown with the present current selected, and that selection is
  // sent: it is what makes the instrument excite with current rather than voltage.
  QTest::mouseClick(window->optExcMode[1], Qt::LeftButton);
  EXPECT_EQ(Ascii(), (Texts{"I .1", "C1E1"}));
  EXPECT_EQ(window->lstExc->count(), 7);
  EXPECT_EQ(window->lstExc->currentRow(), 0);
  EXPECT_TRUE(window->lstExc->isEnabled());
  EXPECT_EQ(Amp().iExcMode, kExcCurrent);
  EXPECT_EQ(rack().card(1)->amp->opMode & (kOpExcOn | kOpExcCurrent), kOpExcOn | kOpExcCurrent);

  ClearRecords();
  QTest::mouseClick(window->optExcMode[0], Qt::LeftButton);
  EXPECT_EQ(Ascii(), (Texts{"V 5", "C1E1"}));
  EXPECT_EQ(rack().card(1)->amp->opMode & (kOpExcOn | kOpExcCurrent), kOpExcOn);

  QTest::mouseClick(window->optExcMode[1], Qt::LeftButton);

  ClearRecords();
  ClickLine(*window->lstExc, 2);
  EXPECT_EQ(Ascii(), (Texts{"I .5"}));
}

TEST_F(HandlersTest, RefusedExcitationSwitchKeepsTheChoice) {
  Refuse("C1E0", 0x20);
  QTest::mouseClick(window->optExcMode[2], Qt::LeftButton);
  EXPECT_EQ(Shown(), (Texts{"PANEL81|Instrument returned error\nStatus Byte: 20h Excitation"}));
  EXPECT_EQ(Amp().iExcMode, kExcOff);
  EXPECT_TRUE(window->optExcMode[2]->isChecked());
  EXPECT_FALSE(window->lstExc->isEnabled());
  // The window goes on working: Voltage switches the excitation on again, at the voltage
  // the list shows.
  ClearRecords();
  QTest::mouseClick(window->optExcMode[0], Qt::LeftButton);
  EXPECT_EQ(Ascii(), (Texts{"V 5", "C1E1"}));
  EXPECT_TRUE(window->lstExc->isEnabled());
}

TEST_F(HandlersTest, CheckBoxesSendTheirSwitch) {
  ClickBox(*window->chkBalance);
  ClickBox(*window->chkRemoteSense);
  ClickBox(*window->chkZcal);
  EXPECT_EQ(Ascii(), (Texts{"C1B0", "C1S0", "C1Z1", "R1D1"}));
  EXPECT_EQ(Amp().iOpMode & (kOpBalance | kOpRemoteSense | kOpZcal), kOpZcal);
}

// A refused switch: the box keeps the operator's state; the panel's bit keeps what the
// handler stored before sending, which for balance is nothing (its bit follows the command)
// and for remote sense and Zcal is the new state.
TEST_F(HandlersTest, RefusedCheckBoxKeepsTheBitStoredBeforeTheCommand) {
  struct Case {
    QCheckBox* box;
    const char* command;
    std::int16_t bit;
    bool bitAfter;
  };
  const std::vector<Case> cases{
      {window->chkBalance, "C1B0", kOpBalance, true},
      {window->chkRemoteSense, "C1S0", kOpRemoteSense, false},
      {window->chkZcal, "C1Z1", kOpZcal, true},
  };
  for (const Case& c : cases) {
    const bool before = c.box->isChecked();
    ClearRecords();
    Refuse(c.command, 0x02);
    ClickBox(*c.box);
    EXPECT_EQ(Shown(), (Texts{kInvalid})) << c.command;
    EXPECT_EQ(Ascii(), (Texts{c.command})) << c.command;  // no reading after the failure
    EXPECT_NE(c.box->isChecked(), before) << c.command;
    EXPECT_EQ((Amp().iOpMode & c.bit) != 0, c.bitAfter) << c.command;
  }
}

// A refused reading and one the bus cut to a single byte are both failed readings: one
// report, the periodic reading stops and the caption keeps the last real reading.
TEST_F(HandlersTest, DataTimerReadsEachTickAndStopsOnFailure) {
  struct Case {
    std::function<void()> fault;
    const char* shown;
  };
  const std::vector<Case> cases{
      {[this] { Refuse("R1D1", 0x08); }, "PANEL81|Instrument returned error\nStatus Byte: 8h ADC"},
      {[this] { rack().faults().addReplyFault({"R1D1", sim::ReplyFault::Short, 1, 1}); },
       "PANEL81|Reply too short\nReceived 1 of 2 bytes"},
  };
  for (const Case& c : cases) {
    ClickBox(*window->chkData);
    ASSERT_TRUE(window->tmrData->isActive());
    EXPECT_EQ(window->tmrData->interval(), frmPanel81::kDataIntervalMs);
    ClearRecords();
    window->tmrData_Timer();
    EXPECT_EQ(Ascii(), (Texts{"R1D1"}));
    const QString caption = window->chkData->text();

    ClearRecords();
    c.fault();
    window->tmrData_Timer();
    EXPECT_EQ(Shown(), (Texts{c.shown}));
    EXPECT_FALSE(window->chkData->isChecked()) << c.shown;
    EXPECT_FALSE(window->tmrData->isActive()) << c.shown;
    EXPECT_EQ(window->chkData->text(), caption) << c.shown;
  }
}

// A tick while a reading's failure box is open reads nothing: the box would otherwise start
// another reading under it every second.
TEST_F(HandlersTest, TimerTickWaitsForAnOpenFailureBox) {
  ClickBox(*window->chkData);
  ClearRecords();
  Refuse("R1D1", 0x08);
  box.setOnShow([this](const RecordingMessageBox::Shown&) { window->tmrData_Timer(); });
  window->tmrData_Timer();
  box.setOnShow({});
  EXPECT_EQ(Ascii(), (Texts{"R1D1"}));
  EXPECT_EQ(box.count(), 1U);
}

// A tick that the event loop of a handler's report delivers reads nothing: the reading would
// replace the status byte the handler looks at after the box, so an answer with the
// auto-zero bit alone would count as a real failure. The next tick reads again.
TEST_F(HandlersTest, TimerTickWaitsForAHandlerAndItsReports) {
  struct Case {
    const char* command;
    std::function<void()> act;
    std::function<bool()> kept;  // the handler took the auto-zero-only answer as expected
  };
  const std::vector<Case> cases{
      {"G 10", [this] { ClickLine(*window->lstGain, 3); },
       [this] { return Amp().Gain.fValue == 10.0F && window->txtGain->text() == " 10"; }},
      {"C1A1Y1",
       [this] {
         window->clbAzro->setFocus();
         QTest::keyClick(window->clbAzro, Qt::Key_Up);
       },
       [this] {
         return Amp().iAzroMode == kAzroExternal && window->clbAzro->currentText() == "Ext Azro";
       }},
      {"C2R1", [this] { ClickLine(*window->lstInput, 2); },
       [this] { return Amp().iInputMode == kModeRcal1 && window->lstInput->currentRow() == 2; }},
  };
  ClickBox(*window->chkData);
  for (const Case& c : cases) {
    ClearRecords();
    Refuse(c.command, 0x10);
    box.setOnShow([this](const RecordingMessageBox::Shown&) { window->tmrData_Timer(); });
    c.act();
    box.setOnShow({});
    EXPECT_EQ(Ascii(), (Texts{c.command})) << c.command;
    EXPECT_EQ(Shown(), (Texts{kAzroOnly})) << c.command;
    EXPECT_TRUE(c.kept()) << c.command;
    ClearRecords();
    window->tmrData_Timer();
    EXPECT_EQ(Ascii(), (Texts{"R1D1"})) << c.command;
  }
}

// A mapping's failure box lets timer ticks through too; they read nothing while it maps.
TEST_F(HandlersTest, TimerTickWaitsForAMapping) {
  ClickBox(*window->chkData);
  ClearRecords();
  Refuse("Q2", 0x02);
  box.setOnShow([this](const RecordingMessageBox::Shown&) { window->tmrData_Timer(); });
  window->mnuRemapSystem->trigger();
  box.setOnShow({});
  EXPECT_EQ(Ascii(), (Texts{"Q2"}));
  EXPECT_EQ(box.count(), 1U);
}

// With no channel selected "Read data" is disabled but may still be checked: its ticks then
// read nothing and show nothing.
TEST_F(HandlersTest, TimerTickWithoutAChannelSendsNothing) {
  ClickBox(*window->chkData);
  window->lstChannel->clearSelection();
  ASSERT_TRUE(window->tmrData->isActive());
  ClearRecords();
  window->tmrData_Timer();
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(HandlersTest, TimerTickOnADigitalCardSendsNothing) {
  ClickLine(*window->lstChannel, 4);
  ClickBox(*window->chkData);
  ClearRecords();
  window->tmrData_Timer();
  EXPECT_TRUE(Messages().empty());
}

// The instrument still addresses the previous channel after a refused select: "Read data"
// stops, or its ticks would show that channel's readings under this one.
TEST_F(HandlersTest, FailedChannelSelectLeavesTheWindowUsable) {
  ClickBox(*window->chkData);
  ASSERT_TRUE(window->tmrData->isActive());
  ClearRecords();
  Refuse("S 3", 0x02);
  ClickLine(*window->lstChannel, 1);
  EXPECT_EQ(Shown(), (Texts{kInvalid}));
  EXPECT_FALSE(model.gSys.bBusy);
  EXPECT_FALSE(window->lstGain->isEnabled());
  EXPECT_FALSE(window->chkData->isEnabled());
  EXPECT_FALSE(window->chkData->isChecked());
  EXPECT_FALSE(window->tmrData->isActive());
  // Clicking the same channel again retries and gives the controls back.
  ClearRecords();
  ClickLine(*window->lstChannel, 1);
  EXPECT_EQ(Ascii(), (Texts{"S 3", "R1D1"}));
  EXPECT_TRUE(window->lstGain->isEnabled());
  EXPECT_TRUE(window->chkData->isEnabled());
}

// A selection that ends on no line (the list cleared or its line taken away) shows no channel
// and leaves the busy flag as it found it, so the controls' handlers are not kept silent.
TEST_F(HandlersTest, NoSelectedChannelLeavesTheBusyFlagAsItWas) {
  window->lstChannel->setCurrentRow(-1);
  window->lstChannel->clearSelection();
  window->lstChannel_Click();
  EXPECT_FALSE(model.gSys.bBusy);
  EXPECT_EQ(model.gSys.iCurChannel, -1);
  EXPECT_FALSE(window->lstGain->isEnabled());
  ClickLine(*window->lstChannel, 0);
  ClearRecords();
  ClickLine(*window->lstGain, 2);
  EXPECT_EQ(Ascii(), (Texts{"G 5", "R1D1"}));
}

}  // namespace
}  // namespace panel::test
