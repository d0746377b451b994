// The channel controls' handlers: each sends one command for the selected amplifier, keeps
// the panel's copy of it and, for most, takes a fresh reading into the "Read data" caption.
// A failure arrives as error 28000 after the command layer has shown it; what each handler
// does then it hands to its guard. The gain's spin button and text are in gain_entry.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "link/commands.h"
#include "link/errors.h"
#include "link/message_box.h"
#include "link/number_text.h"
#include "link/reports.h"
#include "main/display_text.h"
#include "main/frm_panel81.h"
#include "main/handler_support.h"
#include "main/list_click.h"
#include "ui/handler_guard.h"

namespace panel {

namespace {

/// Operating-mode switches of kx81SetOpMode2.
constexpr std::int16_t kSwitchBalance = 1;
constexpr std::int16_t kSwitchZcal = 2;
constexpr std::int16_t kSwitchExcitation = 3;
constexpr std::int16_t kSwitchRemoteSense = 5;

std::int16_t BoxValue(const QCheckBox& box) { return box.isChecked() ? 1 : 0; }

void SetBit(std::int16_t& bits, std::int16_t mask, bool on) {
  bits = static_cast<std::int16_t>(on ? (bits | mask) : (bits & ~mask));
}

/// The second box of the gain and filter lists, unless only the auto-zero bit was set.
void OtherKxError(const InstrumentLink& link, std::string_view list) {
  if (!AutoZeroStatusOnly(link)) ShowMessage("Other KX error in " + std::string(list));
}

template <std::size_t N>
std::int16_t EntryAt(const std::array<std::int16_t, N>& list, int line) {
  if (line < 0 || static_cast<std::size_t>(line) >= N) RaiseError(kErrSubscriptOutOfRange);
  return list[static_cast<std::size_t>(line)];
}

/// Selects the line whose entry equals code (none when no entry does), quietly.
template <std::size_t N>
void SelectEntry(QListWidget& lst, const std::array<std::int16_t, N>& list, std::int16_t code, bool& bBusy) {
  int line = -1;
  for (std::size_t i = 0; i < N; ++i) {
    if (list[i] == code) line = static_cast<int>(i);
  }
  const BusyScope busy(bBusy);
  SelectLine(lst, line);
}

}  // namespace

void frmPanel81::lstGain_Click() {
  if (model_.gSys.bBusy) return;
  ui::HandlerGuard("lstGain_Click").AfterShown([this] { OtherKxError(model_.gSys.Link, "lstGain"); }).Run([&] {
    ParamTable& gain = SelectedAmp(model_).Gain;
    gain.iCurIndex = static_cast<std::int16_t>(SelectedLine(*lstGain));
    if (gain.iCurIndex != -1) gain.fValue = TableValue(gain, gain.iCurIndex);
    txtGain->setText(QString::fromStdString(ValueText(gain.fValue)));
    kx81SetGain(model_.gSys.Link, gain.fValue, kFalse);
    UpdateChkData();
  });
}

void frmPanel81::lstFilter_Click() {
  if (model_.gSys.bBusy) return;
  ui::HandlerGuard("lstFilter_Click").AfterShown([this] { OtherKxError(model_.gSys.Link, "lstFilter"); }).Run([&] {
    ParamTable& filter = SelectedAmp(model_).Filter;
    filter.iCurIndex = static_cast<std::int16_t>(SelectedLine(*lstFilter));
    filter.fValue = TableValue(filter, filter.iCurIndex);
    kx81SetFilter(model_.gSys.Link, filter.fValue);
    UpdateChkData();
  });
}

void frmPanel81::lstExc_Click() {
  if (model_.gSys.bBusy) return;
  ui::HandlerGuard("lstExc_Click").Run([&] {
    AmpInfo& amp = SelectedAmp(model_);
    if (amp.iExcMode == kExcOff) return;
    const bool voltage = amp.iExcMode == kExcVoltage;
    ParamTable& exc = voltage ? amp.ExcV : amp.ExcI;
    exc.iCurIndex = static_cast<std::int16_t>(SelectedLine(*lstExc));
    exc.fValue = TableValue(exc, exc.iCurIndex);
    if (voltage) {
      kx81SetExcV(model_.gSys.Link, exc.fValue);
    } else {
      kx81SetExcI(model_.gSys.Link, exc.fValue);
    }
  });
}

void frmPanel81::lstInput_Click() {
  if (model_.gSys.bBusy) return;
  const auto reread = [this] {
    if (!AutoZeroStatusOnly(model_.gSys.Link)) RereadInputMode();
  };
  ui::HandlerGuard("lstInput_Click").AfterShown(reread).Run([&] {
    AmpInfo& amp = SelectedAmp(model_);
    amp.iInputMode = EntryAt(amp.aModeList, SelectedLine(*lstInput));
    kx81SetInputMode(model_.gSys.Link, amp.iInputMode);
    UpdateChkData();
  });
}

// After a refused mode change the list shows what the instrument really has. A failure of
// that query has been shown too and leaves the list as it is.
void frmPanel81::RereadInputMode() {
  ui::HandlerGuard("lstInput_Click").Run([&] {
    AmpInfo& amp = SelectedAmp(model_);
    kx81GetInputMode(model_.gSys.Link, amp.iInputMode);
    SelectEntry(*lstInput, amp.aModeList, amp.iInputMode, model_.gSys.bBusy);
  });
}

void frmPanel81::clbAzro_Click() {
  if (model_.gSys.bBusy) return;
  // After a refused mode the list shows the mode the panel last knew the amplifier in.
  const auto showKnownMode = [this] {
    const AmpInfo* amp = model_.CurrentAmp();
    if (amp == nullptr) return;
    const BusyScope busy(model_.gSys.bBusy);
    clbAzro->setCurrentIndex(-1);
    for (std::size_t i = 0; i < amp->aAzroList.size(); ++i) {
      if (amp->aAzroList[i] == amp->iAzroMode) clbAzro->setCurrentIndex(static_cast<int>(i));
    }
  };
  ui::HandlerGuard("clbAzro_Click").AfterShown(showKnownMode).Run([&] {
    AmpInfo& amp = SelectedAmp(model_);
    const std::int16_t m = EntryAt(amp.aAzroList, clbAzro->currentIndex());
    // A set auto-zero error bit alone is the instrument's answer to a mode it did take.
    PassAutoZeroStatusOnly(model_.gSys.Link, [&] { kx81SetAzroMode(model_.gSys.Link, m); });
    amp.iAzroMode = m;
    SetBit(amp.iOpMode, kOpAzroEnabled | kOpExtAzro, false);
    if (m == kAzroInternal) SetBit(amp.iOpMode, kOpAzroEnabled, true);
    if (m == kAzroExternal) SetBit(amp.iOpMode, kOpAzroEnabled | kOpExtAzro, true);
  });
}

void frmPanel81::chkBalance_Click() {
  if (model_.gSys.bBusy) return;
  ui::HandlerGuard("chkBalance_Click").Run([&] {
    AmpInfo& amp = SelectedAmp(model_);
    kx81SetOpMode2(model_.gSys.Link, kSwitchBalance, BoxValue(*chkBalance));
    SetBit(amp.iOpMode, kOpBalance, chkBalance->isChecked());
  });
}

void frmPanel81::chkRemoteSense_Click() {
  if (model_.gSys.bBusy) return;
  ui::HandlerGuard("chkRemoteSense_Click").Run([&] {
    AmpInfo& amp = SelectedAmp(model_);
    SetBit(amp.iOpMode, kOpRemoteSense, chkRemoteSense->isChecked());
    kx81SetOpMode2(model_.gSys.Link, kSwitchRemoteSense, BoxValue(*chkRemoteSense));
  });
}

void frmPanel81::chkZcal_Click() {
  if (model_.gSys.bBusy) return;
  ui::HandlerGuard("chkZcal_Click").Run([&] {
    AmpInfo& amp = SelectedAmp(model_);
    SetBit(amp.iOpMode, kOpZcal, chkZcal->isChecked());
    kx81SetOpMode2(model_.gSys.Link, kSwitchZcal, BoxValue(*chkZcal));
    UpdateChkData();
  });
}

// Voltage or Current switches the excitation on and shows the matching table. Showing it
// selects the table's present value, and that selection goes out as a line chosen in the
// list: the instrument takes its excitation kind from the last voltage or current it was
// sent, so without it "Current" would be shown over a channel still excited with voltage.
// A refused switch has been shown; the panel's copy and the display keep the operator's
// choice, as for the check boxes.
void frmPanel81::optExcMode_Click(int Index) {
  if (model_.gSys.bBusy) return;
  ui::HandlerGuard("optExcMode_Click").Run([&] {
    AmpInfo& amp = SelectedAmp(model_);
    amp.iExcMode = static_cast<std::int16_t>(Index);
    const bool on = Index != kExcOff;
    if (on) {
      DisplayAmpParam(Index == kExcVoltage ? amp.ExcV : amp.ExcI, *lstExc);
      lstExc->setEnabled(true);
    } else {
      ClearList(*lstExc);
      lstExc->setEnabled(false);
    }
    SetBit(amp.iOpMode, kOpExcOn, on);
    kx81SetOpMode2(model_.gSys.Link, kSwitchExcitation, on ? kTrue : kFalse);
  });
}

void frmPanel81::mnuAmpBalance_Click() {
  ui::HandlerGuard("mnuAmpBalance_Click").Run([&] {
    kx81DoAbal(model_.gSys.Link);
  });
}

void frmPanel81::mnuAmpAutozero_Click() {
  ui::HandlerGuard("mnuAmpAutozero_Click").Run([&] {
    kx81DoAzro(model_.gSys.Link);
    UpdateChkData();
  });
}

void frmPanel81::UpdateChkData() {
  std::int16_t v = 0;
  ui::HandlerGuard trap("UpdateChkData");
  trap.Detail([&v] { return "i=" + SignedIntText(v); });
  trap.AfterShown([this] { chkData->setChecked(false); }).Run([&] {
    const ChannelInfo* ch = model_.CurrentChannel();
    if (ch == nullptr || !IsAmplifier(ch->iCommandSet)) return;
    kx81ReadData(model_.gSys.Link, v);
    chkData->setText(QString::fromStdString(ReadingCaption(v, ch->iDigType)));
  });
}

}  // namespace panel
