// PANEL81: the front panel of the 8100 system. Opens the main window, which locates and
// maps the system at load, and runs until that window closes or File/Exit is chosen.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "ui/program_icon.h"
#include "main/frm_panel81.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("PANEL81");
  QApplication::setWindowIcon(QIcon(panel::dialogs::ProgramIcon()));
  panel::frmPanel81 window;
  window.Form_Load();
  window.show();
  return QApplication::exec();
}
