// "Resistors": the values of the selected channel's four calibration resistors R1, R2, S1
// and S2, read from the instrument's resistor table and written back with OK, each row only
// when the operator changed its value. A resistor that is not fitted shows as such.
//
// Caller: construct it (this reads the table), place it with PlaceAtLeftTop(dialog,
// mainWindow), exec() it and destroy it when exec() returns. exec() returns Accepted after
// OK has written, Rejected for Cancel and Esc.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace panel {
struct SystemModel;
}  // namespace panel

namespace panel::dialogs {

class frmResistors : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 4;
  /// The resistor table (table 5) has one more entry than the dialog shows.
  static constexpr int kTableEntries = 5;

  /// model: the system the window shows and changes; it outlives the window.
  explicit frmResistors(SystemModel& model, QWidget* parent = nullptr);

 private:
  SystemModel& model_;
  void BuildControls();
  void Form_Load();
  void cmdOK_Click();

  std::array<float, kTableEntries> aResistor{};

  std::array<QLabel*, kRows> lbl{};
  std::array<QLineEdit*, kRows> txtResistor{};
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace panel::dialogs
