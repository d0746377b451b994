// Showing the selected channel: its identity labels and, for an amplifier, every setting in
// the channel controls, each enabled only where the amplifier has the option. The controls'
// own handlers fire as the display changes them; gSys.bBusy keeps them quiet.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

#include "link/commands.h"
#include "link/errors.h"
#include "link/number_text.h"
#include "link/reports.h"
#include "main/display_text.h"
#include "main/frm_panel81.h"
#include "main/list_click.h"
#include "main/spin_button.h"
#include "model/busy_scope.h"
#include "ui/handler_guard.h"

namespace panel {

namespace {

QString Text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

/// The caption of "Read data" while it shows no reading.
constexpr const char* kReadDataCaption = "Read data";

/// The trap of a list's display: it shows error 28000 too, with the line it was at and the
/// list's count when it failed.
template <typename List>
ui::HandlerGuard ListGuard(std::string_view name, const int& i, const List& list) {
  ui::HandlerGuard guard(name);
  guard.ReportShownToo().Detail([&i, &list] { return "i=" + SignedIntText(i) + ", ListCount=" + SignedIntText(list.count()); });
  return guard;
}

}  // namespace

// A failed channel select has been shown by the command layer. The instrument then still
// addresses the previous channel, so the channel's controls (and "Read data") are disabled
// rather than left to act on the wrong one, and the periodic reading stops, as after a failed
// reading; selecting a channel again retries and, when the select goes through, gives
// "Read data" back.
//
// An amplifier whose settings the mapping could not all read is shown like a card without
// amplifier controls: its lists would otherwise offer made-up entries (an excitation of 0)
// that a click would send.
void frmPanel81::lstChannel_Click() {
  const BusyScope busy(model_.gSys.bBusy);
  model_.gSys.iCurChannel = static_cast<std::int16_t>(SelectedLine(*lstChannel));
  if (model_.gSys.iCurChannel < 0 || static_cast<std::size_t>(model_.gSys.iCurChannel) >= model_.aChannel.size()) {
    ShowNoChannel();
    return;
  }
  const ChannelInfo& ch = model_.aChannel[static_cast<std::size_t>(model_.gSys.iCurChannel)];
  const auto leaveDisabled = [this] {
    EnableControls(false);
    chkData->setChecked(false);
    bSelectFailed_ = true;
  };
  ui::HandlerGuard("lstChannel_Click").AfterShown(leaveDisabled).Run([&] {
    DisplayChannelInfo(ch);
    if (IsAmplifier(ch.iCommandSet) && model_.AmpOfChannel(ch).bMapped) {
      DisplayAmp(model_.AmpOfChannel(ch));
    } else {
      DisableAmp();
      chkData->setText(kReadDataCaption);
    }
    kx81SetChannel(model_.gSys.Link, ch.iSlot);
    if (bSelectFailed_) {
      chkData->setEnabled(true);
      bSelectFailed_ = false;
    }
    UpdateChkData();
  });
}

// No channel selected: nothing of the channel shown before stays on the window.
void frmPanel81::ShowNoChannel() {
  model_.gSys.iCurChannel = -1;
  EnableControls(false);
  lblSerialNumber->setText(Text(SerialNumberCaption("")));
  lblModelNumber->setText(Text(ModelNumberCaption("")));
  lblCommandSet->setText("CS: ");
  lblDig->setText("Digitizer: ");
}

void frmPanel81::DisplayChannelInfo(const ChannelInfo& ch) {
  lblSerialNumber->setText(Text(SerialNumberCaption(ch.sSerialNumber)));
  lblModelNumber->setText(Text(ModelNumberCaption(ch.sModelNumber)));
  lblCommandSet->setText(Text(CommandSetCaption(ch.iCommandSet)));
  lblDig->setText(Text(DigTypeCaption(ch.iDigType)));
}

void frmPanel81::DisplayAmp(AmpInfo& amp) {
  ui::HandlerGuard("DisplayAmp").ReportShownToo().Run([&] {
    ShowAmpControls(amp);
  });
}

void frmPanel81::ShowAmpControls(AmpInfo& amp) {
  const bool gain = amp.Gain.bInstalled != 0;
  // A parameter the amplifier lacks shows nothing, not the last channel's values.
  if (gain) {
    DisplayAmpParam(amp.Gain, *lstGain);
    txtGain->setText(Text(ValueText(amp.Gain.fValue)));
  } else {
    ClearList(*lstGain);
    txtGain->clear();
  }
  for (QWidget* w : std::initializer_list<QWidget*>{lstGain, txtGain, spnGain}) w->setEnabled(gain);
  if (amp.Filter.bInstalled != 0) {
    DisplayAmpParam(amp.Filter, *lstFilter);
  } else {
    ClearList(*lstFilter);
  }
  lstFilter->setEnabled(amp.Filter.bInstalled != 0);

  optExcMode[0]->setEnabled(amp.ExcV.bInstalled != 0);
  optExcMode[1]->setEnabled(amp.ExcI.bInstalled != 0);
  optExcMode[2]->setEnabled(true);
  if (amp.iExcMode < 0 || static_cast<std::size_t>(amp.iExcMode) >= optExcMode.size()) {
    RaiseError(kErrSubscriptOutOfRange);
  }
  optExcMode[static_cast<std::size_t>(amp.iExcMode)]->setChecked(true);
  if (amp.iExcMode == kExcOff) {
    ClearList(*lstExc);
    lstExc->setEnabled(false);
  } else {
    DisplayAmpParam(amp.iExcMode == kExcVoltage ? amp.ExcV : amp.ExcI, *lstExc);
    lstExc->setEnabled(true);
  }

  chkRemoteSense->setChecked((amp.iOpMode & kOpRemoteSense) != 0);
  chkRemoteSense->setEnabled(amp.aCaps[kCapRemoteSense]);
  chkZcal->setChecked((amp.iOpMode & kOpZcal) != 0);
  chkZcal->setEnabled(amp.aCaps[kCapZcal]);
  lstInput->setEnabled(true);
  DisplayInputMode(amp, *lstInput);
  DisplayAzroMode(amp, *clbAzro);
  chkBalance->setChecked((amp.iOpMode & kOpBalance) != 0);
  chkBalance->setEnabled(amp.aCaps[kCapBalance]);
}

void frmPanel81::DisplayAmpParam(ParamTable& tbl, QListWidget& lst) {
  int i = 0;
  ListGuard("DisplayAmpParam", i, lst).Run([&] {
    bool rebuild = lst.count() != tbl.iLast + 1;
    for (i = 0; !rebuild && i <= tbl.iLast; ++i) {
      rebuild = LineText(lst, i) != Text(ValueText(tbl.aValues.at(static_cast<std::size_t>(i))));
    }
    if (rebuild) {
      ClearList(lst);
      for (i = 0; i <= tbl.iLast; ++i) {
        lst.addItem(Text(ValueText(tbl.aValues.at(static_cast<std::size_t>(i)))));
      }
    }
    SelectLine(lst, tbl.iCurIndex);
  });
}

void frmPanel81::DisplayInputMode(AmpInfo& amp, QListWidget& lst) {
  ui::HandlerGuard("DisplayInputMode").ReportShownToo().Run([&] {
    bool rebuild = false;
    const int last = lst.count() - 1;
    int k = 0;
    for (int i = 0; i < AmpInfo::kModeListSize; ++i) {
      const std::int16_t mode = amp.aModeList[static_cast<std::size_t>(i)];
      if (mode == kNoMode) continue;
      if (i > last || LineText(lst, i) != Text(InputModeText(mode))) {
        rebuild = true;
        break;
      }
      k = i;
    }
    if (k != last) rebuild = true;
    if (rebuild) {
      ClearList(lst);
      for (std::int16_t mode : amp.aModeList) {
        if (mode != kNoMode) lst.addItem(Text(InputModeText(mode)));
      }
    }
    // A mode the list does not offer (or an unknown reply) selects no line: a list that was
    // not rebuilt must not keep the previous channel's mode.
    int line = -1;
    for (int i = 0; i < AmpInfo::kModeListSize; ++i) {
      const std::int16_t mode = amp.aModeList[static_cast<std::size_t>(i)];
      if (mode != kNoMode && mode == amp.iInputMode) line = i;
    }
    SelectLine(lst, line);
  });
}

void frmPanel81::DisplayAzroMode(AmpInfo& amp, QComboBox& clb) {
  int i = 0;
  ListGuard("DisplayAzroMode", i, clb).Run([&] {
    clb.clear();
    for (i = 0; i < AmpInfo::kAzroListSize; ++i) {
      const std::int16_t mode = amp.aAzroList[static_cast<std::size_t>(i)];
      if (mode != kNoMode) clb.addItem(Text(AzroModeText(mode)));
    }
    // A drop-down list starts without a selection, as the mode may be none of those offered.
    clb.setCurrentIndex(-1);
    clb.setEnabled(clb.count() > 0);
    for (i = 0; i < AmpInfo::kAzroListSize && clb.count() > 0; ++i) {
      if (amp.aAzroList[static_cast<std::size_t>(i)] == amp.iAzroMode) clb.setCurrentIndex(i);
    }
  });
}

std::array<QWidget*, 13> frmPanel81::AmpControls() const {
  return {lstGain,       txtGain,       spnGain,       clbAzro,        chkBalance,
          lstFilter,     lstExc,        optExcMode[0], optExcMode[1],  optExcMode[2],
          chkRemoteSense, lstInput,     chkZcal};
}

// Disabled controls are emptied too: greyed values would still read as those of the channel
// shown now, while they belong to the one shown before (or to none).
void frmPanel81::EnableControls(bool bEnable) {
  for (QWidget* w : AmpControls()) w->setEnabled(bEnable);
  chkData->setEnabled(bEnable);
  if (!bEnable) {
    ClearAmpControls();
    chkData->setText(kReadDataCaption);
  }
}

void frmPanel81::DisableAmp() {
  for (QWidget* w : AmpControls()) w->setEnabled(false);
  ClearAmpControls();
}

// Quietly: none of this is the operator's doing, and the handlers would send it.
void frmPanel81::ClearAmpControls() {
  for (QListWidget* l : {lstGain, lstFilter, lstExc, lstInput}) ClearList(*l);
  txtGain->clear();
  const QSignalBlocker quietAzro(clbAzro);
  clbAzro->clear();
  for (QCheckBox* box : {chkBalance, chkZcal, chkRemoteSense}) {
    const QSignalBlocker quiet(box);
    box->setChecked(false);
  }
  for (QRadioButton* option : optExcMode) {
    const QSignalBlocker quiet(option);
    option->setAutoExclusive(false);  // the only way to leave a group with no option chosen
    option->setChecked(false);
    option->setAutoExclusive(true);
  }
}

void frmPanel81::DisableAmpMenu() {
  for (QAction* a : {mnuAmpAutozero, mnuAmpBalance, mnuAmpResistors, mnuAmpAttenuator,
                     mnuAmpDacs, mnuAmpDigitize}) {
    a->setEnabled(false);
  }
}

}  // namespace panel
