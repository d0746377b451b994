// Each dialog against the simulated default rack, driven as an operator would: what the
// cards end up holding and the bus traffic each action causes.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "dialogs/frm_8100_sys_mode.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_attenuator.h"
#include "dialogs/frm_dacs.h"
#include "dialogs/frm_gpib.h"
#include "dialogs/frm_resistors.h"
#include "dialogs/frm_version.h"
#include "link/number_text.h"
#include "rack_fixture.h"

namespace panel::dialogs::test {
namespace {

using Sent = std::vector<std::string>;

// Slots of the default rack and what each card is.
constexpr int kFullAmp = 1;    // command set 1, every option, 12-bit
constexpr int kExtAzroAmp = 3; // command set 2, no balance, only R1, 16-bit
constexpr int kOldStyle = 6;   // command set 0, options in hardware

struct RackRowsCase {
  int slot;
  std::array<bool, kDacRowCount> enabled;
  bool balance;
};

std::string SlotName(const ::testing::TestParamInfo<RackRowsCase>& info) {
  return "Slot" + std::to_string(info.param.slot);
}

class DacsOnRackTest : public RackDialogTest, public ::testing::WithParamInterface<RackRowsCase> {};

// Every card powers up with its offsets at 0 and its balance DAC at mid-scale; a card
// without the balance option rejects the balance selector in its command status, which the
// panel does not report, so that row stays at 0.
TEST_P(DacsOnRackTest, EachAmplifierShowsItsRowsAndOnlyTheCentredBalanceIsWrittenBack) {
  SelectSlot(GetParam().slot);
  const frmDacs dlg(model);
  for (int row = 0; row < kDacRowCount; ++row) {
    const auto name = QString("hsb%1").arg(row).toLatin1();
    EXPECT_EQ(Child<QScrollBar>(dlg, name.constData())->isEnabled(), GetParam().enabled[static_cast<std::size_t>(row)])
        << row;
  }
  int writes = 0;
  for (const std::string& message : TakeSent()) {
    writes += message.starts_with(">") ? 1 : 0;
  }
  EXPECT_EQ(writes, GetParam().balance ? 1 : 0);
  EXPECT_EQ(Child<QLabel>(dlg, "lblValue3")->text(), GetParam().balance ? " 2048" : "0");
  EXPECT_TRUE(box.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(DefaultRack, DacsOnRackTest,
                         ::testing::Values(RackRowsCase{kFullAmp, {true, false, true, true}, true},
                                           RackRowsCase{kExtAzroAmp, {true, true, true, false}, false},
                                           RackRowsCase{4, {true, false, false, true}, true},
                                           RackRowsCase{kOldStyle, {true, false, true, true}, true},
                                           RackRowsCase{17, {true, false, true, false}, false}),
                         SlotName);

using RackTest = RackDialogTest;

TEST_F(RackTest, MovingABarTrimsTheCardsDacAndNothingElse) {
  SelectSlot(kFullAmp);
  frmDacs dlg(model);
  dlg.show();
  TakeSent();
  QTest::keyClick(Child<QScrollBar>(dlg, "hsb0"), Qt::Key_PageUp);
  QTest::keyClick(Child<QScrollBar>(dlg, "hsb2"), Qt::Key_Left);
  EXPECT_EQ(TakeSent(), (Sent{">000002b003000a", "<00000200", ">000002b004ffff", "<00000200"}));
  EXPECT_EQ(CardIn(kFullAmp).amp->dacs, (std::array<int, 4>{10, 0, -1, 2048}));
  Click(dlg, "cmdClose");
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(RackTest, PollingShowsTheChannelsReadingInVoltsAndCounts) {
  for (const int slot : {kFullAmp, kExtAzroAmp}) {
    SelectSlot(slot);
    frmDacs dlg(model);
    dlg.show();
    TakeSent();
    Click(dlg, "chkPoll");
    auto* adc = Child<QLabel>(dlg, "lblAdc");
    QTRY_VERIFY_WITH_TIMEOUT(!adc->text().isEmpty(), 2000);
    Click(dlg, "cmdClose");
    const QRegularExpressionMatch match =
        QRegularExpression(R"(^(-?\d+\.\d{4}) V  \(( -?|-)(\d+)\)$)").match(adc->text());
    ASSERT_TRUE(match.hasMatch()) << adc->text().toStdString();
    const int count = (match.captured(2) == "-" ? -1 : 1) * match.captured(3).toInt();
    const double fullScale = slot == kFullAmp ? 2048.0 : 32767.0;
    EXPECT_EQ(match.captured(1).toStdString(), FormatFixed(10.0 * count / fullScale, 4));
    for (const std::string& message : TakeSent()) {
      EXPECT_EQ(message, "R1D1");
    }
  }
}

TEST_F(RackTest, ResistorsOkWritesOnlyTheEditedRow) {
  SelectSlot(kFullAmp);
  {
    frmResistors dlg(model);
    dlg.show();
    EXPECT_EQ(Child<QLineEdit>(dlg, "txtResistor1")->text(), " 118000");
    auto* r2 = Child<QLineEdit>(dlg, "txtResistor1");
    r2->selectAll();
    QTest::keyClicks(r2, "120000");
    Click(dlg, "cmdOK");
    EXPECT_FALSE(dlg.isVisible());
  }
  EXPECT_EQ(TakeSent(), (Sent{"Q5 5", "C4R2 120000"}));
  EXPECT_EQ(CardIn(kFullAmp).amp->table(sim::Table::Resistors).values[1], 120000.0);

  // Only R1 is fitted here: the other rows read negative, say so and are disabled, and OK
  // leaves them alone, so the card keeps them not fitted and the dialog closes.
  SelectSlot(kExtAzroAmp);
  frmResistors dlg(model);
  dlg.show();
  for (const char* name : {"txtResistor1", "txtResistor2", "txtResistor3"}) {
    EXPECT_EQ(Child<QLineEdit>(dlg, name)->text(), "") << name;
    EXPECT_EQ(Child<QLineEdit>(dlg, name)->placeholderText(), "not fitted") << name;
    EXPECT_FALSE(Child<QLineEdit>(dlg, name)->isEnabled()) << name;
  }
  Click(dlg, "cmdOK");
  EXPECT_EQ(TakeSent(), (Sent{"Q5 5"}));
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(CardIn(kExtAzroAmp).amp->table(sim::Table::Resistors).values[1], -1.0);
}

TEST_F(RackTest, AttenuatorChoiceSetsTheCalibrationSource) {
  SelectSlot(kFullAmp);
  frmAttenuator dlg(model);
  dlg.show();
  EXPECT_TRUE(Child<QRadioButton>(dlg, "opt0")->isChecked());
  EXPECT_EQ(TakeSent(), (Sent{"X?"}));
  Click(dlg, "opt3");
  EXPECT_EQ(TakeSent(), (Sent{"X0.0010"}));
  EXPECT_EQ(CardIn(kFullAmp).amp->attenuator, 3);
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(RackTest, SysModeOkWritesTheTickedBitsIntoTheCard) {
  SelectSlot(kFullAmp);
  frm8100SysMode dlg(model);
  dlg.show();
  EXPECT_EQ(TakeSent(), (Sent{"<00000265", "<00000200", "<00000269", "<00000200", "<00000266", "<00000200"}));
  Click(dlg, "chkDebug");
  Click(dlg, "chkDebugOption0");
  Click(dlg, "chkDebugOption7");
  EXPECT_TRUE(TakeSent().empty());
  Click(dlg, "cmdOK");
  EXPECT_EQ(TakeSent(), (Sent{">000002e503", "<00000200", ">000002e900", "<00000200", ">000002e681", "<00000200"}));
  EXPECT_EQ(CardIn(kFullAmp).sysMode, 0x03);
  EXPECT_EQ(CardIn(kFullAmp).debugMode, 0x81);
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(RackTest, VersionShowsTheSystemAndTheSelectedCard) {
  SelectSlot(kExtAzroAmp);
  const frmVersion dlg(model);
  EXPECT_EQ(Child<QLabel>(dlg, "lblSystem")->text(), "System: KX8100 V3.02");
  EXPECT_EQ(Child<QLabel>(dlg, "lblChannel")->text(), "Channel: V3.01   ");
  EXPECT_EQ(TakeSent(), (Sent{"Q0", "<00000868", "<00000800"}));
}

TEST_F(RackTest, AboutSendsNothing) {
  frmAbout dlg;
  dlg.show();
  Click(dlg, "cmdOK");
  EXPECT_TRUE(TakeSent().empty());
}

// The operator points the panel at an address where nothing listens, sees the Version
// window fail there, and points it back.
TEST_F(RackTest, GpibOkMovesBothThePanelAndTheLibraryToTheNewAddress) {
  SelectSlot(kExtAzroAmp);
  const auto configure = [this](int address) {
    frmGpib dlg(model);
    dlg.show();
    QListWidget* list = Child<QListWidget>(dlg, "lstAddress");
    list->setFocus();
    list->setCurrentRow(address);
    Click(dlg, "cmdOK");
    EXPECT_FALSE(dlg.isVisible());
  };
  configure(28);
  EXPECT_EQ(model.gSys.Link.Gpib.iAddr, 28);
  {
    const frmVersion dlg(model);
    EXPECT_EQ(Child<QLabel>(dlg, "lblSystem")->text(), "System: ?");
  }
  EXPECT_EQ(Shown(), (std::vector<std::string>{"PANEL81|GPIB error during Send\niberr:  2 - ENOL",
                                              "Form_Load| 28000\t"}));
  configure(29);
  box.clear();
  TakeSent();
  const frmVersion dlg(model);
  EXPECT_EQ(Child<QLabel>(dlg, "lblChannel")->text(), "Channel: V3.01   ");
  EXPECT_EQ(TakeSent(), (Sent{"Q0", "<00000868", "<00000800"}));
}

}  // namespace
}  // namespace panel::dialogs::test
