#include "dialogs/frm_dacs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "dialogs/adc_reading.h"
#include "dialogs/dialog_geometry.h"
#include "link/commands.h"
#include "link/errors.h"
#include "link/library_bindings.h"
#include "link/number_text.h"
#include "link/reports.h"
#include "model/busy_scope.h"
#include "model/system_model.h"
#include "ui/handler_guard.h"
#include "ui/wheel_blocker.h"
#include "ui/window_size.h"

namespace panel::dialogs {

namespace {

// Design geometry, twips.
constexpr int kDesignWidth = 5220;
constexpr int kDesignHeight = 3255;
constexpr std::array<int, kDacRowCount> kRowTop{360, 960, 1560, 2160};
constexpr int kRowHeight = 252;
constexpr int kBarHeight = 255;
constexpr int kTextLeft = 240, kTextWidth = 2052;
constexpr int kValueLeft = 2400, kValueWidth = 612;
constexpr int kBarLeft = 3240, kBarWidth = 1812;
constexpr int kBottomTop = 2640;
constexpr int kArrowStep = 1;
// The bars' page step; arrows move one count for fine trimming.
constexpr int kPageStep = 10;
// Gap between the bars' right ends and the dialog's right edge, in pixels.
constexpr int kRightGapPx = 10;
// A DAC reading the bar cannot show: the toolkit's "Invalid property value".
constexpr int kErrInvalidPropertyValue = 380;

}  // namespace

frmDacs::frmDacs(SystemModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("frmDacs");
  setWindowTitle("DACs");
  BuildControls();
  resize(Px(kDesignWidth), Px(kDesignHeight));
  Form_Load();
}

void frmDacs::BuildControls() {
  for (int row = 0; row < kDacRowCount; ++row) {
    const auto i = static_cast<std::size_t>(row);
    const DacRow& design = kDacRows[i];
    lblText[i] = new QLabel(design.caption, this);
    lblText[i]->setObjectName(QString("lblText%1").arg(row));
    PlaceTwips(*lblText[i], kTextLeft, kRowTop[i], kTextWidth, kRowHeight);
    lblValue[i] = new QLabel("0", this);
    lblValue[i]->setObjectName(QString("lblValue%1").arg(row));
    lblValue[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(*lblValue[i], kValueLeft, kRowTop[i], kValueWidth, kRowHeight);
    hsb[i] = new QScrollBar(Qt::Horizontal, this);
    hsb[i]->setObjectName(QString("hsb%1").arg(row));
    PlaceTwips(*hsb[i], kBarLeft, kRowTop[i], kBarWidth, kBarHeight);
    hsb[i]->setRange(design.minimum, design.maximum);
    hsb[i]->setSingleStep(kArrowStep);
    hsb[i]->setPageStep(kPageStep);
    // Without tracking a dragged thumb reports its position through sliderMoved and
    // changes the value (and so writes the DAC) only when it is released.
    hsb[i]->setTracking(false);
    // A trim bar is operated from the keyboard too: it takes focus, and Right, Up and
    // PageUp raise the value (Qt's scroll bars come inverted and without focus).
    hsb[i]->setFocusPolicy(Qt::StrongFocus);
    hsb[i]->setInvertedControls(false);
    // A trim is set on purpose: a wheel turned over the bar would write the DAC unasked.
    ui::WheelBlocker::Install(*hsb[i]);
    connect(hsb[i], &QScrollBar::valueChanged, this, [this, row] { hsb_Change(row); });
    connect(hsb[i], &QScrollBar::sliderMoved, this,
            [this, row](int position) { hsb_Scroll(row, position); });
    connect(hsb[i], &QScrollBar::sliderReleased, this, [this] { lblCursor->hide(); });
    aDacSelector[i] = design.selector;
  }
  lblCursor = new QLabel("This Space for Rent!", this);
  lblCursor->setObjectName("lblCursor");
  lblCursor->setFrameShape(QFrame::Box);
  lblCursor->setAutoFillBackground(true);
  lblCursor->setBackgroundRole(QPalette::ToolTipBase);
  lblCursor->setForegroundRole(QPalette::ToolTipText);
  PlaceTwips(*lblCursor, kBarLeft, 0, kValueWidth, kRowHeight);
  lblCursor->hide();

  chkPoll = new QCheckBox("Poll ADC", this);
  chkPoll->setObjectName("chkPoll");
  PlaceTwips(*chkPoll, kTextLeft, kBottomTop, 1212, kRowHeight);
  connect(chkPoll, &QCheckBox::toggled, this, &frmDacs::chkPoll_Click);
  lblAdc = new QLabel(this);
  lblAdc->setObjectName("lblAdc");
  PlaceTwips(*lblAdc, kTextLeft, kBottomTop + 300, 2772, kRowHeight);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  PlaceTwips(*cmdClose, kBarLeft, kBottomTop, 1092, 372);
  connect(cmdClose, &QPushButton::clicked, this, &frmDacs::cmdClose_Click);

  tmr = new QTimer(this);
  tmr->setObjectName("tmr");
  connect(tmr, &QTimer::timeout, this, &frmDacs::tmr_Timer);
}

void frmDacs::SetRowEnabled(int row, bool enabled) {
  const auto i = static_cast<std::size_t>(row);
  lblText[i]->setEnabled(enabled);
  lblValue[i]->setVisible(enabled);
  hsb[i]->setEnabled(enabled);
}

// Reads every DAC, the rows the card lacks included, and shows its value. The card refuses
// reads of DACs it lacks; that is expected and passes in silence. A reading that
// differs from the bar's position is written straight back, as a change of the bar would.
// Every row starts disabled, so that nothing can be written while the channel is unknown,
// and a row the card has is enabled once its DAC has been read: when loading stops at a
// failed read, that row and the ones not read yet stay greyed and show no value.
void frmDacs::Form_Load() {
  for (int row = 0; row < kDacRowCount; ++row) {
    SetRowEnabled(row, false);
  }
  ui::HandlerGuard("Form_Load").ReportShownToo().Run([&] {
    const ChannelInfo& channel = model_.SelectedChannel();
    iDacChannel = channel.iSlot;
    iDigType = channel.iDigType;
    const bool balance = IsAmplifier(channel.iCommandSet) && model_.AmpOfChannel(channel).aCaps[kCapBalance];
    const std::array<bool, kDacRowCount> enabled = DacRowsEnabled(channel.iCommandSet, balance);
    for (int row = 0; row < kDacRowCount; ++row) {
      const auto i = static_cast<std::size_t>(row);
      std::int16_t value = 0;
      const std::int32_t lRet = lib::kx81RdDac(iDacChannel, aDacSelector[i], value);
      // A DAC the card has and refuses to read has no value to show: its row stays greyed
      // and blank, so that no bar can be moved from a position the card never had.
      if (enabled[i]) ReportRefusedRead(lRet, kDacRows[i].caption);
      if (value < hsb[i]->minimum() || value > hsb[i]->maximum()) {
        RaiseError(kErrInvalidPropertyValue, "Invalid property value");
      }
      SetRowEnabled(row, enabled[i]);
      if (value != hsb[i]->value()) {
        const QSignalBlocker quiet(hsb[i]);
        hsb[i]->setValue(value);
        WriteRow(row);
      }
    }
  });
}

void frmDacs::WriteRow(int row) {
  const auto i = static_cast<std::size_t>(row);
  const auto value = static_cast<std::int16_t>(hsb[i]->value());
  ReportRefusedWrite(lib::kx81WrDac(iDacChannel, aDacSelector[i], value), DacWriteText(row, value));
  lblValue[i]->setText(QString::fromStdString(SignedIntText(value)));
  lblCursor->hide();
}

// A failure's message is modal: while it is up the dialog sees no mouse events, so a bar
// whose arrow or trough is held never hears the button go up and goes on stepping, and
// writing, by itself. Every bar ends its press here as if the button had come up over it;
// a bar that is not held is left as it is, and a disabled one cannot be held.
void frmDacs::LetGoOfBars() {
  for (QScrollBar* bar : hsb) {
    if (!bar->isEnabled()) {
      continue;
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), bar->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
  }
}

// After a failed or refused write the bar stays where the operator left it and the row's
// value keeps showing the last value the DAC accepted, which is what the card still holds. A step that a held bar takes while a message of
// the dialog is up is not written.
void frmDacs::hsb_Change(int row) {
  if (bInCall) {
    LetGoOfBars();
    return;
  }
  // The call, with any message it shows, is in progress while this scope lasts; a call made
  // inside another one leaves the outer mark in place.
  const BusyScope call(bInCall);
  ui::HandlerGuard("hsb_Change").OnError([&] {
    LetGoOfBars();
    lblCursor->hide();
  }).Run([&] {
    WriteRow(row);
  });
}

void frmDacs::hsb_Scroll(int row, int position) {
  const QScrollBar& bar = *hsb[static_cast<std::size_t>(row)];
  lblCursor->setText(QString::fromStdString(SignedIntText(position)));
  lblCursor->move(bar.x(), bar.y() - lblCursor->height());
  lblCursor->raise();
  lblCursor->show();
}

void frmDacs::chkPoll_Click(bool checked) {
  if (checked) {
    tmr->start(kPollIntervalMs);
  } else {
    tmr->stop();
  }
}

// The timer is held while the sample is read: a failing read shows a modal message, and
// ticks must not pile up behind it. A failure ends the polling.
void frmDacs::tmr_Timer() {
  tmr->stop();
  const BusyScope call(bInCall);
  const bool done = ui::HandlerGuard("tmr_Timer").OnError([&] { LetGoOfBars(); }).Run([&] {
    std::int16_t sample = 0;
    kx81ReadData(model_.gSys.Link, sample);
    lblAdc->setText(QString::fromStdString(AdcReadingText(iDigType, sample)));
    if (chkPoll->isChecked()) {
      tmr->start(kPollIntervalMs);
    }
  });
  if (!done) {
    chkPoll->setChecked(false);
  }
}

void frmDacs::cmdClose_Click() {
  chkPoll->setChecked(false);
  QCoreApplication::processEvents();
  accept();
}

void frmDacs::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int width = ui::NonNegative(this->width() - hsb[0]->x() - kRightGapPx);
  for (QScrollBar* bar : hsb) {
    bar->resize(width, bar->height());
  }
}

}  // namespace panel::dialogs
