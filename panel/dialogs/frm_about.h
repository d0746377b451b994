// "About": the program's name, icon and version. It never talks to the instrument.
//
// Caller: construct it, place it with PlaceCentredOnScreen(dialog, mainWindow), exec() it
// and destroy it when exec() returns. OK and Esc close it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace panel::dialogs {

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);

 private:
  QLabel* imgIcon = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblPurpose = nullptr;
  QLabel* lblSystem = nullptr;
  QPushButton* cmdOK = nullptr;
};

}  // namespace panel::dialogs
