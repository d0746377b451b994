#include "dialogs/frm_attenuator.h"

#include <QPushButton>
#include <QRadioButton>

#include "dialogs/dialog_geometry.h"
#include "dialogs/option_tab_stop.h"
#include "link/commands.h"
#include "link/reports.h"
#include "model/busy_scope.h"
#include "model/system_model.h"
#include "ui/handler_guard.h"

namespace panel::dialogs {

namespace {

// Design geometry, twips.
constexpr int kDesignWidth = 3375;
constexpr int kDesignHeight = 1695;
constexpr int kOptionLeft = 360, kOptionTop = 240, kOptionPitch = 300;

}  // namespace

frmAttenuator::frmAttenuator(SystemModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("frmAttenuator");
  setWindowTitle("Vcal Attenuator");
  BuildControls();
  setFixedSize(Px(kDesignWidth), Px(kDesignHeight));
  Form_Load();
}

void frmAttenuator::BuildControls() {
  for (int i = 0; i < kAttenuatorOptionCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    opt[k] = new QRadioButton(kAttenuatorCaptions[k], this);
    opt[k]->setObjectName(QString("opt%1").arg(i));
    PlaceTwips(*opt[k], kOptionLeft, kOptionTop + i * kOptionPitch, 1212, 252);
    // An option becomes selected by a click, a key or the dialog itself; the busy flag
    // tells the last apart.
    connect(opt[k], &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) {
        opt_Click(i);
      }
    });
  }
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  PlaceTwips(*cmdClose, 2040, kOptionTop, 1092, 372);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// A failed read has been reported by the command itself; the dialog then opens with no
// option selected, and choosing one sends it.
void frmAttenuator::Form_Load() {
  float attenuation = 0.0F;
  const bool done = ui::HandlerGuard("Form_Load").Run([&] {
    kx81GetAttenuator(model_.gSys.Link, attenuation);
  });
  if (!done) return;
  {
    const BusyScope busy(model_.gSys.bBusy);
    const int index = AttenuatorOptionFor(attenuation);
    if (index >= 0) {
      opt[static_cast<std::size_t>(index)]->setChecked(true);
    }
  }
  TabStopOnSelected(opt);
}

void frmAttenuator::opt_Click(int index) {
  if (model_.gSys.bBusy) {
    return;
  }
  ui::HandlerGuard("opt_Click").ReportShownToo().Run([&] {
    kx81SetAttenuator(model_.gSys.Link, kAttenuation[static_cast<std::size_t>(index)]);
  });
}

}  // namespace panel::dialogs
