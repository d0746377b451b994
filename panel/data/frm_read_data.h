// frmReadData, the Read Data window: reads blocks of 128 samples from the selected channel,
// once or every half second, plots the first 100 and shows the block's and the history's
// maximum, minimum, range and average in counts and volts.
//
// Use from the main window ("&Digitize..."): ShowReadData(model, this, geometry()) loads the window
// (which reads a first block), places it on the given rectangle, shows it modally and
// destroys it when it is hidden. Nothing is kept between openings.
#pragma once

#include <QDialog>
#include <QRect>
#include <array>
#include <cstdint>

#include "data/history_ring.h"
#include "data/plot_scale.h"
#include "data/read_data_layout.h"
#include "link/commands.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace panel {

struct SystemModel;

namespace data {
class PlotArea;
}

class frmReadData : public QDialog {
  Q_OBJECT
 public:
  /// Loads the window for the channel selected in gSys: builds its controls, takes the
  /// full scale from the channel's digitizer type and reads the first block. Controls carry
  /// their names as object names ("cmdTakeData", "optPlotMode1", "lblHistory0", ...).
  /// model: the system the window shows and changes; it outlives the window.
  explicit frmReadData(SystemModel& model, QWidget* parent = nullptr);

  /// Pause between the blocks of a loop, in milliseconds.
  static constexpr std::int32_t kLoopPauseMs = 500;

  /// Close and Esc: ends a running loop after its pause, then hides the window.
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SystemModel& model_;
  void CreateControls();
  void SetTabOrder();
  data::ReadDataDesign Design() const;
  QSize MinimumSize() const;
  void Form_Load();
  void Form_Resize();
  void InitSamples();
  void TakeData();
  void AdjustMinMax();
  void DrawPlot();
  void ShowBlockStats(const data::BlockStats& block);
  void DisplayHistory();
  void cmdTakeData_Click();
  void optPlotMode_Click(int index);
  void clbSamples_Click(int index);

  // Controls.
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdTakeData = nullptr;
  QCheckBox* chkLoop = nullptr;
  QGroupBox* fraPlotMode = nullptr;
  std::array<QRadioButton*, data::kPlotModes> optPlotMode{};
  QLabel* lblSamples = nullptr;
  QComboBox* clbSamples = nullptr;
  data::PlotArea* picDisplay = nullptr;
  std::array<QLabel*, data::kLabelRows> lblData{};
  std::array<QLabel*, data::kLabelRows> lblHistory{};

  // Window state, created at load.
  std::array<std::int16_t, kBlockSamples> aSamples{};
  data::HistoryRing ring_;
  std::int16_t iPlotMode = 1;
  float fFullScale = 0;
  data::PlotLimits limits_;
  bool bTakingData = false;
  bool bFormReady = false;
};

/// Opens the Read Data window modally on rect (the main window's geometry) and returns when
/// the operator has closed it.
void ShowReadData(SystemModel& model, QWidget* parent, QRect rect);

}  // namespace panel
