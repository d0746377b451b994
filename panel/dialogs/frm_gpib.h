// "GPIB Configuration": which interface card (0..3) and which instrument address (0..31)
// the panel uses for the rest of the run. OK changes the panel's link and hands the same
// pair to the KX81CAL library; nothing is stored.
//
// Caller: construct it, place it with PlaceAtLeftTop(dialog, mainWindow), exec() it and
// destroy it when exec() returns. exec() returns Accepted after OK, Rejected for Close and
// Esc. The panel does not locate or map the system again by itself.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace panel {
struct SystemModel;
}  // namespace panel

namespace panel::dialogs {

class frmGpib : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kCards = 4;
  static constexpr int kAddresses = 32;

  /// model: the system the window shows and changes; it outlives the window.
  explicit frmGpib(SystemModel& model, QWidget* parent = nullptr);

 private:
  SystemModel& model_;
  void BuildControls();
  void Form_Load();
  void cmdOK_Click();

  std::int16_t iGpibCard = 0;

  QGroupBox* fraId = nullptr;
  std::array<QRadioButton*, kCards> optId{};
  QLabel* Label1 = nullptr;
  QListWidget* lstAddress = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdClose = nullptr;
};

}  // namespace panel::dialogs
