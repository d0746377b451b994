// PANEL81: the front panel of the 8100 system. Opens the main window, which locates and
// maps the system at load, and runs until that window closes or File/Exit is chosen.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "link/message_box.h"
#include "main/frm_panel81.h"
#include "model/system_model.h"
#include "ui/program_icon.h"
#include "ui/qt_message_box.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("PANEL81");
  QApplication::setWindowIcon(QIcon(panel::ui::ProgramIcon()));
  // Every report of the instrument layer shows its box through this one.
  panel::ui::QtMessageBox box;
  panel::ScopedMessageBox installed(box);
  // The system model lives for the whole run; every window works on this one.
  panel::SystemModel model;
  panel::frmPanel81 window(model);
  window.Form_Load();
  window.show();
  return QApplication::exec();
}
