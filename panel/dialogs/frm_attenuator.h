// "Vcal Attenuator": the attenuation of the voltage-calibration source, one of 1, 0.1, 0.01
// and 0.001, sent to the instrument as soon as an option is chosen.
//
// Caller: construct it (this reads the present attenuation), place it with
// PlaceAtLeftTop(dialog, mainWindow), exec() it and destroy it when exec() returns.
#pragma once

#include <QDialog>
#include <array>

#include "dialogs/attenuator_options.h"

class QPushButton;
class QRadioButton;

namespace panel {
struct SystemModel;
}  // namespace panel

namespace panel::dialogs {

class frmAttenuator : public QDialog {
  Q_OBJECT

 public:
  /// model: the system the window shows and changes; it outlives the window.
  explicit frmAttenuator(SystemModel& model, QWidget* parent = nullptr);

 private:
  SystemModel& model_;
  void BuildControls();
  void Form_Load();
  void opt_Click(int index);

  std::array<QRadioButton*, kAttenuatorOptionCount> opt{};
  QPushButton* cmdClose = nullptr;
};

}  // namespace panel::dialogs
