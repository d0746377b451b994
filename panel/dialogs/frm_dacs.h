// "DACs": the four trim DACs of the selected channel's amplifier, one scroll bar each, and
// an optional 100 ms poll of the channel's converter. Every change of a bar writes the DAC at
// once; there is no OK or Cancel.
//
// Caller: construct it (this reads the four DACs of the selected channel), place it with
// PlaceAtLeftTopWithWidth(dialog, mainWindow), exec() it and destroy it when exec() returns.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "dialogs/dac_rows.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

namespace panel {
struct SystemModel;
}  // namespace panel

namespace panel::dialogs {

class frmDacs : public QDialog {
  Q_OBJECT

 public:
  /// Polling interval of the converter reading.
  static constexpr int kPollIntervalMs = 100;

  /// model: the system the window shows and changes; it outlives the window.
  explicit frmDacs(SystemModel& model, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  SystemModel& model_;
  void BuildControls();
  void Form_Load();
  void SetRowEnabled(int row, bool enabled);
  void WriteRow(int row);
  void LetGoOfBars();
  void hsb_Change(int row);
  void hsb_Scroll(int row, int position);
  void chkPoll_Click(bool checked);
  void tmr_Timer();
  void cmdClose_Click();

  bool bInCall = false;  // a write or poll read, with any message it shows, is in progress
  std::int16_t iDacChannel = 0;
  std::int16_t iDigType = -1;  // none until the channel is known
  std::array<std::int16_t, kDacRowCount> aDacSelector{};

  std::array<QLabel*, kDacRowCount> lblText{};
  std::array<QScrollBar*, kDacRowCount> hsb{};
  std::array<QLabel*, kDacRowCount> lblValue{};
  QLabel* lblCursor = nullptr;
  QCheckBox* chkPoll = nullptr;
  QLabel* lblAdc = nullptr;
  QTimer* tmr = nullptr;
  QPushButton* cmdClose = nullptr;
};

}  // namespace panel::dialogs
