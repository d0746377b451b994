#include "dialogs/frm_resistors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_geometry.h"
#include "link/commands.h"
#include "link/number_text.h"
#include "link/reports.h"
#include "model/system_model.h"
#include "ui/decimal_key_filter.h"
#include "ui/handler_guard.h"

namespace panel::dialogs {

namespace {

constexpr int kResistorTable = 5;
constexpr std::array<const char*, frmResistors::kRows> kCaptions{"R1", "R2", "S1", "S2"};
// The option flags of R1, R2, S1 and S2 follow one another from here.
constexpr int kFirstResistorCap = kCapRcal1;

// Design geometry, twips.
constexpr int kDesignWidth = 4095;
constexpr int kDesignHeight = 1830;
constexpr std::array<int, frmResistors::kRows> kRowTop{240, 600, 960, 1320};
constexpr int kButtonLeft = 2640, kButtonWidth = 1212, kButtonHeight = 372;
constexpr int kBoxLeft = 1320, kBoxWidth = 972, kBoxHeight = 288;
// A row name sits a little lower than its box, level with the box's text.
constexpr int kNameLeft = 240, kNameDrop = 18, kNameWidth = 972, kNameHeight = 252;
// What an empty box of a resistor that reads negative says.
constexpr const char* kNotFitted = "not fitted";

}  // namespace

frmResistors::frmResistors(SystemModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("frmResistors");
  setWindowTitle("Resistors");
  BuildControls();
  setFixedSize(Px(kDesignWidth), Px(kDesignHeight));
  Form_Load();
}

void frmResistors::BuildControls() {
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  PlaceTwips(*cmdOK, kButtonLeft, kRowTop[0], kButtonWidth, kButtonHeight);
  connect(cmdOK, &QPushButton::clicked, this, &frmResistors::cmdOK_Click);
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  PlaceTwips(*cmdCancel, kButtonLeft, kRowTop[0] + 480, kButtonWidth, kButtonHeight);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  QWidget* previous = cmdCancel;
  setTabOrder(cmdOK, cmdCancel);
  for (std::size_t i = 0; i < kRows; ++i) {
    lbl[i] = new QLabel(kCaptions[i], this);
    lbl[i]->setObjectName(QString("lbl%1").arg(i));
    PlaceTwips(*lbl[i], kNameLeft, kRowTop[i] + kNameDrop, kNameWidth, kNameHeight);
    txtResistor[i] = new QLineEdit(this);
    txtResistor[i]->setObjectName(QString("txtResistor%1").arg(i));
    PlaceTwips(*txtResistor[i], kBoxLeft, kRowTop[i], kBoxWidth, kBoxHeight);
    new ui::DecimalKeyFilter(*txtResistor[i]);
    setTabOrder(previous, txtResistor[i]);
    previous = txtResistor[i];
  }
}

// A resistor that reads negative is not fitted: its box stays empty and says so. A failed
// read has been reported by the command itself; the dialog then opens with every box empty
// and the table at zeros, so OK writes only the rows the operator fills in. The rows the
// amplifier has no resistor for are disabled either way.
void frmResistors::Form_Load() {
  aResistor.fill(0.0F);
  ui::HandlerGuard("Form_Load").Run([&] {
    kx81GetTable(model_.gSys.Link, kResistorTable, aResistor);
    for (std::size_t i = 0; i < kRows; ++i) {
      if (aResistor[i] >= 0.0F) {
        txtResistor[i]->setText(QString::fromStdString(ShortNumberText(aResistor[i])));
      } else {
        txtResistor[i]->setPlaceholderText(kNotFitted);
      }
    }
  });
  ui::HandlerGuard("Form_Load").Run([&] {
    const ChannelInfo& channel = model_.SelectedChannel();
    for (std::size_t i = 0; i < kRows && channel.iAmp > -1; ++i) {
      if (!model_.AmpOfChannel(channel).aCaps[kFirstResistorCap + i]) {
        txtResistor[i]->setEnabled(false);
      }
    }
  });
}

// Only a row the operator changed is written: an empty box of a resistor that is not
// fitted is left as it is, and a disabled row, which nobody can change, never goes out
// (the card refuses a resistor it has no option for). Rows written before a failing one
// stay written; the dialog then stays open. A typed value beyond the single range is an
// overflow (error 6) rather than a command with no number.
void frmResistors::cmdOK_Click() {
  const bool done = ui::HandlerGuard("cmdOK_Click").ReportShownToo().Run([&] {
    for (std::size_t i = 0; i < kRows; ++i) {
      const QString text = txtResistor[i]->text();
      if (!txtResistor[i]->isEnabledTo(this) || (aResistor[i] < 0.0F && text.isEmpty())) {
        continue;
      }
      const float value = ToSingle(NumberScan(text.toStdString()));
      if (value != aResistor[i]) {
        kx81SetResistor(model_.gSys.Link, static_cast<std::int16_t>(i), value);
      }
    }
  });
  if (!done) return;
  accept();
}

}  // namespace panel::dialogs
