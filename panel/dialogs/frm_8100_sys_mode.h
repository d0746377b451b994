// "8100 Sys Mode": the system mode, second system mode and debug mode words of the selected
// channel's card as check boxes. The words are read at load, changed in memory while boxes
// are ticked and written back, all three, only with OK. Bits without a box keep their value.
//
// Caller: construct it (this reads the three words), place it with PlaceCentredOver(dialog,
// mainWindow), exec() it and destroy it when exec() returns. Without a selected channel
// exec() returns Rejected at once, without showing anything or touching the instrument.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "dialogs/mode_bits.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace panel {
struct SystemModel;
}  // namespace panel

namespace panel::dialogs {

class frm8100SysMode : public QDialog {
  Q_OBJECT

 public:
  /// model: the system the window shows and changes; it outlives the window.
  explicit frm8100SysMode(SystemModel& model, QWidget* parent = nullptr);

  /// Rejected at once when loading found no channel; otherwise the dialog runs modally.
  int exec() override;

 private:
  SystemModel& model_;
  void BuildControls();
  void Form_Load();
  void ShowWords();
  void chk_Click(int box, bool checked);
  void cmdOK_Click();

  std::int16_t iSysChannel = 0;
  ModeWords words;
  bool bSysReady = false;
  bool bCloseAtOnce = false;

  QGroupBox* fraSysMode = nullptr;
  QGroupBox* fraDebugMode = nullptr;
  std::array<QCheckBox*, kModeBitBoxCount> chk{};
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace panel::dialogs
