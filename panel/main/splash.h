// The window shown while the system is located and mapped: no caption, a fixed single border,
// and one raised light grey panel whose caption tells what the mapping is doing.
#pragma once

#include <QFrame>
#include <QWidget>

class QLabel;

namespace panel {

/// The 3-D panel with a caption that fills the splash window.
class SSPanel : public QFrame {
  Q_OBJECT

 public:
  explicit SSPanel(QWidget* parent = nullptr);

  void setCaption(const QString& caption);
  QString caption() const;

 private:
  QLabel* label_;
};

class frmSplash : public QWidget {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);

  SSPanel* pnlDisplay;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

/// Loads the splash window, places it over the middle quarter of the screen, shows it modeless.
void SplashShow();
/// Processes window-system events (not the operator's input) until window is exposed on the
/// screen or limitMs have passed; true when it is exposed.
bool WaitUntilExposed(QWidget& window, int limitMs);
/// Sets the splash caption; does nothing when no splash window is loaded.
void SplashMessage(const QString& sText);
/// Unloads the splash window.
void SplashRemove();
/// The splash window while it is loaded, else null (for tests and screenshots).
frmSplash* SplashWindow();

}  // namespace panel
