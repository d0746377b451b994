// "Version": the firmware version texts of the instrument system and of the selected
// channel; both lines show "?" when either query fails.
//
// Caller: construct it (this queries both versions), place it with PlaceCentredOver(dialog,
// mainWindow), exec() it and destroy it when exec() returns. OK and Esc close it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace panel {
struct SystemModel;
}  // namespace panel

namespace panel::dialogs {

class frmVersion : public QDialog {
  Q_OBJECT

 public:
  /// model: the system the window shows and changes; it outlives the window.
  explicit frmVersion(SystemModel& model, QWidget* parent = nullptr);

 private:
  SystemModel& model_;
  void Form_Load();

  QLabel* lblSystem = nullptr;
  QLabel* lblChannel = nullptr;
  QPushButton* cmdOK = nullptr;
};

}  // namespace panel::dialogs
