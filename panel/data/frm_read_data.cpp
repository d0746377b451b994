#include "data/frm_read_data.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <string>

#include "data/plot_area.h"
#include "data/value_text.h"
#include "link/event_wait.h"
#include "link/message_box.h"
#include "link/number_text.h"
#include "link/reports.h"
#include "link/transactions.h"
#include "model/system_model.h"
#include "ui/handler_guard.h"

namespace panel {

namespace {

// Ten screen pixels; the window works in pixels.
constexpr int kMargin = 10;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
// The right-hand column is at least this wide, so "TakeData" and the list fit.
constexpr int kMinButtonWidth = 96;
// The longest text a statistics label shows.
constexpr const char* kWidestStatistic = "Average: -10.000 V  (-32768.0)";
// Options sit this far inside their frame, one above the other with a small gap.
constexpr int kOptionLeft = 8;
constexpr int kOptionGap = 2;
constexpr int kFrameBottomPad = 6;

constexpr std::array<const char*, data::kPlotModes> kPlotModeCaptions = {"Points", "Lines",
                                                                         "Smooth"};
constexpr std::array<const char*, 4> kHistoryLengths = {"500", "1000", "2500", "5000"};
// Captions as designed; the first of each column and the statistics are replaced at load
// and after each block.
constexpr std::array<const char*, data::kLabelRows> kDataCaptions = {"First 100", "Max: ",
                                                                     "Min:", "Range: ", "Avg: "};
constexpr std::array<const char*, data::kLabelRows> kHistoryCaptions = {
    "First 100", "Max:", "Min:", "Rng: ", "Avg:"};
constexpr int kDefaultListIndex = 1;  // "1000": ten blocks
constexpr int kInitialPlotMode = 1;   // "Lines"

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Digitizer type of the channel selected in the main window; -1 when none is selected.
int SelectedDigType(SystemModel& model) {
  const ChannelInfo* channel = model.CurrentChannel();
  return channel != nullptr ? channel->iDigType : -1;
}

template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

frmReadData::frmReadData(SystemModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle("Read Data");
  setSizeGripEnabled(true);
  CreateControls();
  SetTabOrder();
  resize(kDefaultWidth, kDefaultHeight);
  Form_Load();
  setMinimumSize(MinimumSize());
}

QSize frmReadData::MinimumSize() const {
  // Small enough for any screen, large enough that the control column ends above the bottom
  // edge and the widest statistics text fits its half of the window.
  const data::ReadDataLayout l = data::LayOutReadData({0, 0}, kMargin, Design());
  const int height = l.clbSamples.top() + l.clbSamples.height() + kMargin;
  const int textWidth = lblData[4]->fontMetrics().horizontalAdvance(kWidestStatistic);
  return {2 * (textWidth + 2 * kMargin), height};
}

void frmReadData::CreateControls() {
  cmdClose = Named(new QPushButton("Close", this), "cmdClose");
  cmdTakeData = Named(new QPushButton("TakeData", this), "cmdTakeData");
  chkLoop = Named(new QCheckBox("Loop", this), "chkLoop");
  fraPlotMode = Named(new QGroupBox("Mode", this), "fraPlotMode");
  for (int k = 0; k < data::kPlotModes; ++k) {
    auto* opt = new QRadioButton(kPlotModeCaptions[static_cast<std::size_t>(k)], fraPlotMode);
    optPlotMode[static_cast<std::size_t>(k)] = Named(opt, QString("optPlotMode%1").arg(k));
    connect(opt, &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) optPlotMode_Click(k);
    });
    opt->installEventFilter(this);
  }
  lblSamples = Named(new QLabel("History:", this), "lblSamples");
  clbSamples = Named(new QComboBox(this), "clbSamples");
  picDisplay = Named(new data::PlotArea(this), "picDisplay");
  for (int k = 0; k < data::kLabelRows; ++k) {
    const auto i = static_cast<std::size_t>(k);
    lblData[i] = Named(new QLabel(kDataCaptions[i], this), QString("lblData%1").arg(k));
    lblHistory[i] = Named(new QLabel(kHistoryCaptions[i], this), QString("lblHistory%1").arg(k));
  }
  connect(cmdClose, &QPushButton::clicked, this, &frmReadData::reject);
  connect(cmdTakeData, &QPushButton::clicked, this, &frmReadData::cmdTakeData_Click);
  connect(clbSamples, &QComboBox::currentIndexChanged, this, &frmReadData::clbSamples_Click);
}

void frmReadData::SetTabOrder() {
  QWidget* previous = picDisplay;
  auto chain = [&previous](QWidget* next) {
    setTabOrder(previous, next);
    previous = next;
  };
  chain(cmdClose);
  chain(cmdTakeData);
  chain(chkLoop);
  for (QRadioButton* opt : optPlotMode) chain(opt);
  chain(clbSamples);
}

data::ReadDataDesign frmReadData::Design() const {
  data::ReadDataDesign d;
  d.labelHeight = lblData[0]->sizeHint().height();
  const int buttonWidth = std::max({kMinButtonWidth, cmdTakeData->sizeHint().width(),
                                    clbSamples->sizeHint().width()});
  d.cmdClose = QSize(buttonWidth, cmdClose->sizeHint().height());
  d.cmdTakeData = QSize(buttonWidth, cmdTakeData->sizeHint().height());
  d.chkLoop = chkLoop->sizeHint();
  // Room for the frame's caption above the options.
  const int captionHeight = fraPlotMode->fontMetrics().height() + kOptionGap * 2;
  d.optPlotModeHeight = optPlotMode[0]->sizeHint().height();
  for (int k = 0; k < data::kPlotModes; ++k) {
    d.optPlotModeTopLeft[static_cast<std::size_t>(k)] =
        QPoint(kOptionLeft, captionHeight + k * (d.optPlotModeHeight + kOptionGap));
  }
  d.fraPlotModeHeight =
      captionHeight + data::kPlotModes * (d.optPlotModeHeight + kOptionGap) + kFrameBottomPad;
  d.lblSamples = lblSamples->sizeHint();
  d.clbSamples = clbSamples->sizeHint();
  return d;
}

void frmReadData::Form_Load() {
  bFormReady = false;
  aSamples.fill(0);
  ring_ = data::HistoryRing{};
  optPlotMode[kInitialPlotMode]->setChecked(true);
  const int digType = SelectedDigType(model_);
  fFullScale = data::FullScaleForDigType(digType);
  if (fFullScale == 0.0F) ShowMessage("Form_Load" + SignedIntText(digType));
  InitSamples();
  lblData[0]->setText(Text(data::HistoryTitle(data::kCountedSamples)));
  ring_.iHistDepth = data::DepthForListIndex(kDefaultListIndex);
  clbSamples->setCurrentIndex(kDefaultListIndex);
  bFormReady = true;
  TakeData();
}

void frmReadData::InitSamples() {
  // Filling the list is not a choice of the operator's.
  const QSignalBlocker quiet(clbSamples);
  for (const char* item : kHistoryLengths) clbSamples->addItem(item);
}

void frmReadData::TakeData() {
  if (!bFormReady) return;
  // A block cut short has been told in words, with what arrived; a second box with the bare
  // number would only repeat it. Any other failure is shown again under TakeData.
  ui::HandlerGuard trap("TakeData");
  trap.ReportShownToo().QuietWhen([this] { return model_.gSys.Link.iErrStep == kStepShortReply; });
  trap.OnError([this] { chkLoop->setChecked(false); }).Run([&] {
    picDisplay->Clear();
    kx81ReadData128(model_.gSys.Link, aSamples);
    const data::BlockStats block = data::ComputeBlockStats(aSamples);
    data::AddBlock(ring_, block);
    AdjustMinMax();
    DrawPlot();
    ShowBlockStats(block);
    DisplayHistory();
  });
}

void frmReadData::AdjustMinMax() {
  const auto head = static_cast<std::size_t>(ring_.iHistHead);
  limits_ = data::AdjustMinMax(ring_.aHistMin[head], ring_.aHistMax[head], fFullScale);
}

void frmReadData::DrawPlot() {
  data::PlotScene scene;
  std::copy_n(aSamples.begin(), data::kCountedSamples, scene.samples.begin());
  scene.limits = limits_;
  scene.fFullScale = fFullScale;
  scene.mode = static_cast<data::PlotMode>(iPlotMode);
  picDisplay->Draw(scene);
}

void frmReadData::ShowBlockStats(const data::BlockStats& block) {
  const std::int32_t span = static_cast<std::int32_t>(block.iMax) - block.iMin;
  const float mean = static_cast<float>(block.lSum / static_cast<double>(data::kCountedSamples));
  lblData[1]->setText(Text("Max: " + data::FormatCount(block.iMax, fFullScale)));
  lblData[2]->setText(Text("Min: " + data::FormatCount(block.iMin, fFullScale)));
  lblData[3]->setText(Text("Range: " + data::FormatSpan(span, fFullScale)));
  lblData[4]->setText(Text("Average: " + data::FormatMean(mean, fFullScale)));
}

void frmReadData::DisplayHistory() {
  const data::HistoryPool pool = data::PoolHistory(ring_);
  if (pool.count == 0) return;
  const std::int32_t span = static_cast<std::int32_t>(pool.iMax) - pool.iMin;
  const double mean = pool.lSum / static_cast<double>(pool.count) / data::kCountedSamples;
  lblHistory[1]->setText(Text("Max: " + data::FormatCount(pool.iMax, fFullScale)));
  lblHistory[2]->setText(Text("Min: " + data::FormatCount(pool.iMin, fFullScale)));
  lblHistory[3]->setText(Text("Range: " + data::FormatSpan(span, fFullScale)));
  lblHistory[4]->setText(
      Text("Average: " + data::FormatMean(static_cast<float>(mean), fFullScale)));
  lblHistory[0]->setText(Text(data::HistoryTitle(pool.count * data::kCountedSamples)));
}

void frmReadData::cmdTakeData_Click() {
  // The pause lets other clicks in; a click during it must not start a loop inside the loop.
  if (bTakingData) return;
  bTakingData = true;
  const bool done = ui::HandlerGuard("cmdTakeData_Click").ReportShownToo().OnError([&] { bTakingData = false; }).Run([&] {
    do {
      TakeData();
      WaitWithEvents(kLoopPauseMs);
    } while (chkLoop->isChecked());
  });
  if (!done) return;
  bTakingData = false;
}

void frmReadData::optPlotMode_Click(int index) {
  iPlotMode = static_cast<std::int16_t>(index);
  if (bFormReady) DrawPlot();
}

void frmReadData::clbSamples_Click(int index) {
  const std::int16_t oldDepth = ring_.iHistDepth;
  const std::int16_t depth = data::DepthForListIndex(index);
  if (depth < 0) return;
  ring_.iHistDepth = depth;
  if (depth != oldDepth) data::AdjustBuffers(ring_, oldDepth);
}

void frmReadData::reject() {
  chkLoop->setChecked(false);
  QApplication::processEvents();
  QDialog::reject();
}

void frmReadData::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

void frmReadData::Form_Resize() {
  ui::HandlerGuard("frmReadData!Form_Resize").ReportShownToo().Run([&] {
    const data::ReadDataLayout l = data::LayOutReadData(size(), kMargin, Design());
    for (std::size_t k = 0; k < lblData.size(); ++k) {
      lblData[k]->setGeometry(l.lblData[k]);
      lblHistory[k]->setGeometry(l.lblHistory[k]);
    }
    cmdClose->setGeometry(l.cmdClose);
    cmdTakeData->setGeometry(l.cmdTakeData);
    chkLoop->setGeometry(l.chkLoop);
    fraPlotMode->setGeometry(l.fraPlotMode);
    for (std::size_t k = 0; k < optPlotMode.size(); ++k) optPlotMode[k]->setGeometry(l.optPlotMode[k]);
    lblSamples->setGeometry(l.lblSamples);
    clbSamples->setGeometry(l.clbSamples);
    picDisplay->setGeometry(l.picDisplay);
    DrawPlot();
  });
}

bool frmReadData::eventFilter(QObject* watched, QEvent* event) {
  // Tabbing into the style options lands on the chosen one, as in any option group.
  if (event->type() == QEvent::FocusIn) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    auto* chosen = optPlotMode[static_cast<std::size_t>(iPlotMode)];
    if (tabbed && watched != chosen) chosen->setFocus(reason);
  }
  return QDialog::eventFilter(watched, event);
}

void frmReadData::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  cmdTakeData->setFocus();
}

void frmReadData::keyPressEvent(QKeyEvent* event) {
  // The window has no default button: Enter clicks a focused button (which takes the key
  // itself) and does nothing anywhere else, so Enter in the history list never closes it.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ShowReadData(SystemModel& model, QWidget* parent, QRect rect) {
  frmReadData window(model, parent);
  window.setGeometry(rect);
  window.exec();
}

}  // namespace panel
