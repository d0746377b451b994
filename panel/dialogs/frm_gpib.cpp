#include "dialogs/frm_gpib.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/dialog_geometry.h"
#include "dialogs/option_tab_stop.h"
#include "dialogs/type_ahead_list.h"
#include "link/library_bindings.h"
#include "link/number_text.h"
#include "model/system_model.h"
#include "ui/handler_guard.h"

namespace panel::dialogs {

namespace {

// Design geometry, twips.
constexpr int kDesignWidth = 4350;
constexpr int kDesignHeight = 2310;
constexpr int kButtonLeft = 2880, kButtonWidth = 1212, kButtonHeight = 372;

}  // namespace

frmGpib::frmGpib(SystemModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("frmGpib");
  setWindowTitle("GPIB Configuration");
  BuildControls();
  setFixedSize(Px(kDesignWidth), Px(kDesignHeight));
  Form_Load();
}

void frmGpib::BuildControls() {
  fraId = new QGroupBox("Card ID", this);
  fraId->setObjectName("fraId");
  PlaceTwips(*fraId, 240, 240, 1092, 1560);
  for (int i = 0; i < kCards; ++i) {
    const auto k = static_cast<std::size_t>(i);
    optId[k] = new QRadioButton(QString::number(i), fraId);
    optId[k]->setObjectName(QString("optId%1").arg(i));
    PlaceTwips(*optId[k], 240, 360 + i * 300, 612, 252);
    connect(optId[k], &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) {
        iGpibCard = static_cast<std::int16_t>(i);
      }
    });
  }
  Label1 = new QLabel("Address", this);
  Label1->setObjectName("Label1");
  PlaceTwips(*Label1, 1560, 200, 972, 252);
  lstAddress = new TypeAheadList(this);
  lstAddress->setObjectName("lstAddress");
  PlaceTwips(*lstAddress, 1560, 480, 972, 1560);
  Label1->setBuddy(lstAddress);
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  PlaceTwips(*cmdOK, kButtonLeft, 240, kButtonWidth, kButtonHeight);
  connect(cmdOK, &QPushButton::clicked, this, &frmGpib::cmdOK_Click);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  PlaceTwips(*cmdClose, kButtonLeft, 720, kButtonWidth, kButtonHeight);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
  QWidget* previous = lstAddress;
  for (QRadioButton* option : optId) {
    setTabOrder(previous, option);
    previous = option;
  }
  setTabOrder(previous, cmdOK);
  setTabOrder(cmdOK, cmdClose);
  lstAddress->setFocus();
}

void frmGpib::Form_Load() {
  const GpibDevice& gpib = model_.gSys.Link.Gpib;
  if (gpib.ud >= 0 && gpib.ud < kCards) {
    optId[static_cast<std::size_t>(gpib.ud)]->setChecked(true);
  }
  TabStopOnSelected(optId);
  for (int address = 0; address < kAddresses; ++address) {
    lstAddress->addItem(QString::fromStdString(SignedIntText(address)));
  }
  lstAddress->setCurrentRow(gpib.iAddr);
  if (lstAddress->currentItem() != nullptr) {
    lstAddress->scrollToItem(lstAddress->currentItem(), QAbstractItemView::PositionAtCenter);
  }
}

// The link takes the new pair before the library does, so it keeps it even when the
// library call fails; the dialog then stays open for another try or Close.
void frmGpib::cmdOK_Click() {
  GpibDevice& gpib = model_.gSys.Link.Gpib;
  gpib.ud = iGpibCard;
  gpib.iAddr = static_cast<std::int16_t>(lstAddress->currentRow());
  const bool done = ui::HandlerGuard("cmdOK_Click").Run([&] {
    lib::kx81SetAddress(gpib.ud, gpib.iAddr);
  });
  if (!done) return;
  accept();
}

}  // namespace panel::dialogs
