// Mapping the system at load, against racks built for each test: what the panel asks the
// instrument, what it keeps in its model and what the channel list shows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <algorithm>

#include "link/library_bindings.h"
#include "main/spin_button.h"
#include "main/splash.h"
#include "panel_fixture.h"
#include "sim/default_rack.h"

namespace panel::test {
namespace {

using Texts = std::vector<std::string>;
constexpr std::array<bool, 4> kAllTables{true, true, true, true};

class MappingTest : public PanelTest {
 protected:
  /// Messages addressed to a slot: its ASCII commands after "S <slot>" up to the next channel
  /// select, and every primitive on it.
  Texts SentTo(int slot) const {
    Texts sent;
    const std::string select = "S " + std::to_string(slot);
    bool selected = false;
    for (const std::string& m : Messages()) {
      if (const auto p = DecodePrimitive(m)) {
        if (p->channel == slot) sent.push_back(m);
        continue;
      }
      if (m.rfind("S ", 0) == 0) selected = m == select;
      if (selected) sent.push_back(m);
    }
    return sent;
  }
  int EepromReads() const {
    return static_cast<int>(std::ranges::count_if(Messages(), [](const std::string& m) {
      const auto p = DecodePrimitive(m);
      return p && p->opcode == kOpEeByte;
    }));
  }
};

// The mapping fills the model the window was handed and no other: a second window on a
// model of its own maps the same rack into that one, and the first keeps its selection.
TEST_F(MappingTest, EachWindowMapsIntoItsOwnModel) {
  StartDefault();
  ClickLine(*window->lstChannel, 2);
  ASSERT_EQ(model.gSys.iCurChannel, 2);
  SystemModel other;
  {
    frmPanel81 second(other);
    second.Form_Load();
    EXPECT_EQ(&second.model(), &other);
  }
  EXPECT_EQ(other.aChannel.size(), model.aChannel.size());
  EXPECT_EQ(other.gSys.iCurChannel, 0);
  EXPECT_EQ(model.gSys.iCurChannel, 2);
  EXPECT_EQ(window->lstChannel->currentRow(), 2);
}

TEST_F(MappingTest, NoListenerSendsNothingAndDisablesTheControls) {
  sim::RackConfig config = RackOf({{3, sim::MakeAmplifier(1, 0, {}, kAllTables)}});
  config.poweredOn = false;
  Start(config);
  EXPECT_TRUE(Messages().empty());
  ASSERT_FALSE(device().searchCaptions().empty());
  EXPECT_EQ(device().searchCaptions().front(), "Locating System");
  EXPECT_TRUE(box.shown().empty());
  EXPECT_EQ(SplashWindow(), nullptr);
  EXPECT_FALSE(model.gSys.bOnline);
  EXPECT_EQ(window->lstChannel->count(), 0);
  EXPECT_FALSE(window->lstGain->isEnabled());
  EXPECT_FALSE(window->chkData->isEnabled());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MappingTest, NoPresentSlotLeavesTheListEmpty) {
  Start(RackOf({}));
  EXPECT_EQ(Messages(), (Texts{"Q2"}));
  EXPECT_EQ(device().splashCaptions(), (Texts{"Mapping System"}));
  EXPECT_EQ(SplashWindow(), nullptr);
  EXPECT_TRUE(box.shown().empty());
  EXPECT_EQ(window->lstChannel->count(), 0);
  EXPECT_TRUE(model.aChannel.empty());
}

// Before any channel has been shown the channel controls have nothing to act on: a start
// that finds no channel, or whose mapping fails, leaves them disabled (each would only
// report that there is no channel).
TEST_F(MappingTest, StartWithoutAChannelLeavesTheControlsDisabled) {
  for (const bool failing : {false, true}) {
    sim::RackConfig config =
        failing ? RackOf({{3, sim::MakeAmplifier(1, 0, {}, kAllTables)}}) : RackOf({});
    if (failing) config.faults.addStatusBits({"Q56", 0x02, 1});
    Start(config);
    EXPECT_EQ(model.gSys.iCurChannel, -1) << failing;
    EXPECT_EQ(box.count(), failing ? 1U : 0U);
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             window->lstGain, window->txtGain, window->spnGain, window->clbAzro,
             window->chkBalance, window->lstFilter, window->lstExc, window->optExcMode[0],
             window->optExcMode[1], window->optExcMode[2], window->chkRemoteSense,
             window->lstInput, window->chkZcal, window->chkData}) {
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " " << failing;
    }
    box.clear();
  }
}

TEST_F(MappingTest, AmplifierAndDigitalCard) {
  Start(RackOf({{3, sim::MakeAmplifier(1, 0, {sim::kOptVcal}, kAllTables)},
                {7, sim::MakeOtherCard(3, 3)}}));
  EXPECT_TRUE(box.shown().empty());
  ASSERT_EQ(model.aChannel.size(), 2U);
  ASSERT_EQ(model.aAmp.size(), 1U);
  EXPECT_EQ(model.aChannel[0].iAmp, 0);
  EXPECT_EQ(model.aChannel[1].iAmp, -1);
  EXPECT_EQ(model.aChannel[1].iCommandSet, 3);
  EXPECT_EQ(Lines(*window->lstChannel), (Texts{" 3", " 7"}));

  // Slot 7 is asked only who it is: serial and model numbers, command set and digitizer.
  Texts slot7;
  for (const std::string& m : SentTo(7)) {
    const auto p = DecodePrimitive(m);
    slot7.push_back(p ? "op" + std::to_string(p->opcode) : m);
  }
  EXPECT_EQ(slot7, (Texts{"S 7", "Q57", "Q56", "op11", "op0", "op10", "op0", "S 7"}));
  const Texts slot3 = SentTo(3);
  for (const char* query : {"C2?", "C1D?", "Q5 1", "Q5 2", "Q5 3", "Q5 4", "G?", "F?", "V?", "I?"}) {
    EXPECT_EQ(std::ranges::count(slot3, std::string(query)), 1) << query;
  }
  EXPECT_EQ(EepromReads(), 8);
  // The splash named each channel as it was mapped; the first channel is shown at the end.
  const auto& captions = device().splashCaptions();
  EXPECT_EQ(captions.front(), "Mapping System");
  EXPECT_NE(std::ranges::find(captions, "Mapping channel  7"), captions.end());
  EXPECT_EQ(SplashWindow(), nullptr);
  EXPECT_EQ(window->lstChannel->currentRow(), 0);
  EXPECT_EQ(model.gSys.iCurChannel, 0);
}

// Start-up puts board 0 and address 29 in the panel's link and hands the same pair to the
// library, whatever either had before; the library's primitives then reach the rack too.
TEST_F(MappingTest, BothRoadsAddressBoardZeroAddressTwentyNine) {
  model.gSys.Link.Gpib.ud = 1;
  model.gSys.Link.Gpib.iAddr = 5;
  lib::kx81SetAddress(1, 5);
  Start(RackOf({{3, sim::MakeAmplifier(1, 0, {}, kAllTables)}}));
  EXPECT_EQ(model.gSys.Link.Gpib.ud, 0);
  EXPECT_EQ(model.gSys.Link.Gpib.iAddr, 29);
  EXPECT_TRUE(box.shown().empty());
  EXPECT_EQ(EepromReads(), 8);
}

// The whole exchange with one amplifier, in order: its identity while the slots are listed,
// then its option bytes, its settings and each table followed by its present value, and at
// last the channel select and reading of the display.
TEST_F(MappingTest, AmplifierIsMappedInOrder) {
  Start(RackOf({{3, sim::MakeAmplifier(1, 0, {}, kAllTables)}}));
  Texts sent;
  for (const std::string& m : Messages()) {
    const auto p = DecodePrimitive(m);
    if (!p) {
      sent.push_back(m);
    } else if (p->opcode == kOpEeByte) {
      sent.push_back("ee " + p->args);
    } else if (p->opcode != kOpCmdStatus) {
      sent.push_back("op" + std::to_string(p->opcode));
    }
  }
  EXPECT_EQ(sent, (Texts{"Q2", "S 3", "Q57", "Q56", "op11", "op10", "S 3", "ee 00c4", "ee 0114",
                         "ee 018c", "ee 01d8", "ee 0139", "ee 013a", "ee 01e5", "ee 01f1", "C2?",
                         "C1D?", "Q5 1", "G?", "Q5 2", "F?", "Q5 3", "V?", "Q5 4", "I?", "S 3",
                         "R1D1"}));
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(MappingTest, EepromOptionBytesBecomeFlagsAndLists) {
  sim::Card card = sim::MakeAmplifier(1, 0, {}, kAllTables);
  card.eeprom[0x13A] = 0x1F;  // balance, both auto-zeros, Zcal, remote sense
  card.eeprom[0x139] = 0x05;  // Rcal 1, Shunt 1
  card.eeprom[0x1E5] = 0x00;
  card.eeprom[0x1F1] = 0x01;  // Xmon I
  card.eeprom[0x1D8] = 0x00;  // no current excitation
  Start(RackOf({{5, card}}));
  ASSERT_EQ(model.aAmp.size(), 1U);
  const AmpInfo& amp = model.aAmp[0];
  for (int i = 0; i <= 4; ++i) EXPECT_TRUE(amp.aCaps[static_cast<std::size_t>(i)]) << i;
  for (int i : {5, 6, 7, 9, 11, 12, 16, 17}) EXPECT_FALSE(amp.aCaps[static_cast<std::size_t>(i)]) << i;
  EXPECT_TRUE(amp.aCaps[8]);
  EXPECT_TRUE(amp.aCaps[10]);
  EXPECT_TRUE(amp.aCaps[18]);
  EXPECT_EQ(amp.ExcI.bInstalled, 0);
  EXPECT_EQ(Lines(*window->lstInput), (Texts{"Transducer", "Rcal 1", "Shunt 1", "Xmon I"}));
  EXPECT_EQ(window->clbAzro->count(), 3);
  EXPECT_FALSE(window->optExcMode[1]->isEnabled());
  EXPECT_EQ(std::ranges::count(Messages(), std::string("Q5 4")), 0);  // table 4 not fitted
}

// A gain that is not in the table, excitation off and no auto-zero option.
TEST_F(MappingTest, SettingsOutsideTheTablesAndMissingOptions) {
  sim::Card card = sim::MakeAmplifier(2, 2, {sim::kOptVcal}, kAllTables);
  card.amp->table(sim::Table::Gain).values = {1, 2, 5, 10};
  card.amp->gain = 3;
  card.amp->variableGain = true;
  card.amp->opMode = 0;
  Start(RackOf({{4, card}}));
  EXPECT_TRUE(box.shown().empty());
  EXPECT_EQ(Lines(*window->lstGain), (Texts{" 1", " 2", " 5", " 10"}));
  EXPECT_EQ(window->lstGain->currentRow(), -1);
  EXPECT_EQ(window->txtGain->text().toStdString(), " 3");
  EXPECT_TRUE(window->optExcMode[2]->isChecked());
  EXPECT_EQ(window->lstExc->count(), 0);
  EXPECT_FALSE(window->lstExc->isEnabled());
  EXPECT_EQ(window->clbAzro->count(), 0);
  EXPECT_FALSE(window->clbAzro->isEnabled());
  EXPECT_FALSE(window->chkZcal->isEnabled());
  EXPECT_EQ(Lines(*window->lstInput), (Texts{"Transducer", "Vcal"}));
}

// The auto-zero mode shown is the one the instrument reports in its operating mode: off
// without the enable bit (whatever the external bit says), external with both bits.
TEST_F(MappingTest, AutoZeroModeFollowsTheOperatingMode) {
  struct Case {
    int opMode;
    std::int16_t mode;
    const char* shown;
  };
  const std::vector<Case> cases{
      {0x08, kAzroDisabled, "Disabled"},
      {0x18, kAzroDisabled, "Disabled"},
      {0x09, kAzroInternal, "Int Azro"},
      {0x19, kAzroExternal, "Ext Azro"},
  };
  for (const Case& c : cases) {
    sim::Card card = sim::MakeAmplifier(
        1, 0, {sim::kOptInternalAutoZero, sim::kOptExternalAutoZero}, kAllTables);
    card.amp->opMode = static_cast<std::uint8_t>(c.opMode);
    Start(RackOf({{5, card}}));
    ASSERT_EQ(model.aAmp.size(), 1U);
    EXPECT_EQ(model.aAmp[0].iAzroMode, c.mode) << c.opMode;
    EXPECT_EQ(window->clbAzro->currentText().toStdString(), c.shown) << c.opMode;
    EXPECT_TRUE(box.shown().empty());
  }
}

TEST_F(MappingTest, OldStyleAmplifierReadsNoEeprom) {
  Start(RackOf({{2, sim::MakeAmplifier(0, 1, {}, kAllTables)}}));
  EXPECT_EQ(EepromReads(), 0);
  ASSERT_EQ(model.aAmp.size(), 1U);
  EXPECT_EQ(model.aAmp[0].aModeList, (std::array<std::int16_t, 9>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(window->lstInput->count(), 9);
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(MappingTest, FailingEepromReadIsShownTwiceAndMappingGoesOn) {
  sim::RackConfig config = RackOf({{3, sim::MakeAmplifier(1, 0, {sim::kOptVcal}, kAllTables)}});
  config.faults.addStatusBits({"<000008200139", 0x02, 1});  // the read of byte 0x139
  Start(config);
  EXPECT_EQ(Shown(), (Texts{"PANEL81|Status Byte: 2h InvalidCommand", "GetInstall| 28000\t"}));
  ASSERT_EQ(model.aAmp.size(), 1U);
  EXPECT_NE(model.aAmp[0].Gain.bInstalled, 0);  // read before the failure
  EXPECT_FALSE(model.aAmp[0].aCaps[5]);         // byte 0x13A was never read
  EXPECT_EQ(EepromReads(), 5);
  // The tables and settings are still mapped after the failed option read.
  EXPECT_EQ(std::ranges::count(Messages(), std::string("Q5 1")), 1);
  EXPECT_TRUE(window->lstGain->isEnabled());
  // The offered modes were never worked out: the lists offer nothing rather than nine
  // "Transducer" lines and three "Int Azro" ones.
  EXPECT_EQ(model.aAmp[0].aModeList, (std::array<std::int16_t, 9>{-1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(window->lstInput->count(), 0);
  EXPECT_EQ(window->clbAzro->count(), 0);
  EXPECT_FALSE(window->clbAzro->isEnabled());
}

// A remap that finds no channel empties the channel list and stops: the tables, the channel
// shown and its enabled controls stay as they were. Emptying the list selects nothing.
TEST_F(MappingTest, RemapWithoutChannelsKeepsTheChannelShown) {
  StartDefault();
  ClickLine(*window->lstChannel, 2);
  ASSERT_EQ(model.gSys.iCurChannel, 2);
  for (auto& slot : rack().state().cards) slot.reset();
  ClearRecords();
  window->mnuRemapSystem->trigger();
  EXPECT_EQ(Messages(), (Texts{"Q2"}));
  EXPECT_TRUE(box.shown().empty());
  EXPECT_EQ(window->lstChannel->count(), 0);
  EXPECT_EQ(model.aChannel.size(), 7U);
  EXPECT_EQ(model.gSys.iCurChannel, 2);
  EXPECT_FALSE(model.gSys.bBusy);
  EXPECT_TRUE(window->lstGain->isEnabled());
  EXPECT_TRUE(window->chkData->isEnabled());
}

// A remap that fails while it lists the channels has already replaced the channel table:
// the old selection no longer names a channel in it, so nothing acts on it (the timer reads
// nothing), and the controls are greyed and empty rather than left to act on no channel.
TEST_F(MappingTest, RemapFailingWhileListingForgetsTheOldSelection) {
  StartDefault();
  ClickLine(*window->lstChannel, 2);
  window->chkData->setChecked(true);
  rack().faults().addStatusBits({"Q56", 0x02, 1});
  ClearRecords();
  window->mnuRemapSystem->trigger();
  EXPECT_EQ(box.count(), 1U);
  EXPECT_EQ(Messages().back(), "Q56");
  EXPECT_EQ(model.gSys.iCurChannel, -1);
  EXPECT_EQ(window->lstChannel->count(), 0);  // the first card's identity was not read
  EXPECT_FALSE(window->lstGain->isEnabled());
  EXPECT_EQ(window->lstGain->count(), 0);
  ClearRecords();
  window->tmrData_Timer();
  EXPECT_TRUE(Messages().empty());
}

// A system map cut short by the bus lists only the cards its characters name: the blank
// filler of the characters that never arrived invents no card in slots 13, 21, ...
TEST_F(MappingTest, ShortSystemMapInventsNoCard) {
  const std::pair<int, Texts> cases[] = {{1, {" 3"}}, {2, {" 3", " 13"}}, {32, {" 3", " 13"}}};
  for (const auto& [bytes, lines] : cases) {
    sim::RackConfig config = RackOf({{3, sim::MakeOtherCard(3, 3)}, {13, sim::MakeOtherCard(4, 3)}});
    config.faults.addReplyFault({"Q2", sim::ReplyFault::Short, bytes, 1});
    Start(config);
    EXPECT_EQ(Lines(*window->lstChannel), lines) << bytes;
    EXPECT_TRUE(box.shown().empty()) << bytes;
    window.reset();
  }
}

// A mapping that stops while it reads the cards lists only those whose identity it read,
// each with its own entry; none had its settings read, so an amplifier among them shows
// greyed, empty controls. Clicking any line shows that card and never a bare error number.
TEST_F(MappingTest, FailedMappingListsOnlyTheCardsItRead) {
  struct Case {
    const char* refused;  // the message that fails, once
    Texts lines;
  };
  const std::vector<Case> cases{
      {"S 7", {" 3"}},
      {"<0000800b", {" 3"}},  // the command set of slot 7
      {"Q57", {}},
      {"<0002000a", {" 3", " 7"}},  // the digitizer of slot 9
  };
  for (const Case& c : cases) {
    sim::RackConfig config = RackOf({{3, sim::MakeAmplifier(1, 0, {sim::kOptVcal}, kAllTables)},
                                     {7, sim::MakeOtherCard(3, 3)},
                                     {9, sim::MakeAmplifier(2, 2, {}, kAllTables)}});
    config.faults.addStatusBits({c.refused, 0x02, 1});
    Start(config);
    EXPECT_EQ(box.count(), 1U) << c.refused;
    EXPECT_EQ(Lines(*window->lstChannel), c.lines) << c.refused;
    ASSERT_EQ(model.aChannel.size(), c.lines.size()) << c.refused;
    EXPECT_EQ(model.gSys.iCurChannel, -1) << c.refused;
    EXPECT_FALSE(window->lstInput->isEnabled()) << c.refused;
    for (int line = 0; line < window->lstChannel->count(); ++line) {
      ClearRecords();
      ClickLine(*window->lstChannel, line);
      EXPECT_TRUE(box.shown().empty()) << c.refused << " line " << line;
      EXPECT_EQ(window->lblCommandSet->text().toStdString(),
                line == 0 ? "CS: 8120/8130 ( 1)" : "CS: 8140 (digital i/o) ( 3)");
      EXPECT_EQ(window->lstExc->count(), 0) << c.refused << " line " << line;
      EXPECT_FALSE(window->optExcMode[2]->isEnabled()) << c.refused << " line " << line;
      EXPECT_FALSE(window->lstInput->isEnabled()) << c.refused << " line " << line;
    }
    window.reset();
    box.clear();
  }
}

TEST_F(MappingTest, RemapWithTheInstrumentOffKeepsTheTables) {
  StartDefault();
  ASSERT_EQ(model.aChannel.size(), 7U);
  rack().setPowered(false);
  ClearRecords();
  window->mnuRemapSystem->trigger();
  EXPECT_EQ(model.aChannel.size(), 7U);
  EXPECT_EQ(window->lstChannel->count(), 7);
  EXPECT_FALSE(model.gSys.bOnline);
  // Showing line 0 again tries to select its channel, which nothing answers.
  ASSERT_FALSE(box.shown().empty());
  EXPECT_EQ(box.shown().front().text.rfind("GPIB error during Send", 0), 0U);
  EXPECT_FALSE(window->lstGain->isEnabled());
  EXPECT_FALSE(window->chkData->isEnabled());
}

}  // namespace
}  // namespace panel::test
