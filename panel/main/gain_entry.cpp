// The gain entry under the gain list: the spin button steps the instrument's gain, the text
// box takes a typed gain. Both read back the gain the instrument really set and keep the
// list's selection in step with it. A failed command has been shown; the handler then goes
// on with its next step, so the display ends up showing what the instrument reports.
#include <QLineEdit>
#include <QListWidget>
#include <cmath>

#include "link/commands.h"
#include "link/errors.h"
#include "link/number_text.h"
#include "link/reports.h"
#include "main/display_text.h"
#include "main/frm_panel81.h"
#include "main/handler_support.h"
#include "main/list_click.h"
#include "ui/decimal_key_filter.h"

namespace panel {

namespace {

/// A typed gain within half a percent of the present one is not sent again.
constexpr double kGainTolerance = 0.005;
constexpr int kKeyEnter = 13;

}  // namespace

void frmPanel81::SyncGainList(const ParamTable& gain) {
  if (gain.iCurIndex == SelectedLine(*lstGain)) return;
  const BusyScope busy(model_.gSys.bBusy);
  SelectLine(*lstGain, gain.iCurIndex);
}

void frmPanel81::SpinGain(bool bUp, std::string_view handler) {
  ParamTable* gain = nullptr;
  std::int16_t bVariable = 0;
  const bool go =
      ResumeStep(handler, [&] { gain = &SelectedAmp(model_).Gain; }) &&
      ResumeStep(handler, [&] { kx81TweakGain(model_.gSys.Link, bUp ? kTrue : kFalse); }) &&
      ResumeStep(handler, [&] { kx81GetGain(model_.gSys.Link, gain->fValue, bVariable); }) &&
      ResumeStep(handler, [&] {
        txtGain->setText(QString::fromStdString(ValueText(gain->fValue)));
        FindTableIndex(*gain);
      });
  if (go) ResumeStep(handler, [&] { SyncGainList(*gain); });
}

void frmPanel81::spnGain_SpinUp() { SpinGain(true, "spnGain_SpinUp"); }

void frmPanel81::spnGain_SpinDown() { SpinGain(false, "spnGain_SpinDown"); }

void frmPanel81::txtGain_KeyPress(int& KeyAscii) {
  if (KeyAscii == kKeyEnter) {
    txtGain_LostFocus();
    KeyAscii = 0;
    return;
  }
  ui::FilterDecimalKey(KeyAscii, *txtGain);
}

void frmPanel81::txtGain_LostFocus() {
  constexpr std::string_view kHandler = "txtGain_LostFocus";
  ParamTable* gain = nullptr;
  float g = 0.0F;
  std::int16_t bVariable = 0;
  bool go = ResumeStep(kHandler, [&] {
    gain = &SelectedAmp(model_).Gain;
    g = static_cast<float>(NumberScan(txtGain->text().toStdString()));
    if (gain->fValue == 0.0F) RaiseError(kErrDivisionByZero);
  });
  if (go && std::fabs(static_cast<double>(g) / gain->fValue - 1.0) > kGainTolerance) {
    go = ResumeStep(kHandler, [&] { kx81SetGain(model_.gSys.Link, g, kTrue); }) &&
         ResumeStep(kHandler, [&] { UpdateChkData(); });
  }
  go = go && ResumeStep(kHandler, [&] { kx81GetGain(model_.gSys.Link, g, bVariable); }) &&
       ResumeStep(kHandler, [&] {
         txtGain->setText(QString::fromStdString(ValueText(g)));
         gain->fValue = g;
         FindTableIndex(*gain);
       });
  if (go) ResumeStep(kHandler, [&] { SyncGainList(*gain); });
}

}  // namespace panel
