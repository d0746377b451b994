// The main window's menus: creation, the opening handlers of System and Amp, and the items
// that open the service dialogs. Every dialog is loaded, placed, shown modally and unloaded.
#include <QAction>
#include <algorithm>
#include <string_view>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>

#include "data/frm_read_data.h"
#include "dialogs/dialog_placement.h"
#include "dialogs/frm_8100_sys_mode.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_attenuator.h"
#include "dialogs/frm_dacs.h"
#include "dialogs/frm_gpib.h"
#include "dialogs/frm_resistors.h"
#include "dialogs/frm_version.h"
#include "link/errors.h"
#include "link/gpib_device.h"
#include "link/reports.h"
#include "main/frm_panel81.h"
#include "main/handler_support.h"
#include "main/list_click.h"
#include "main/spin_button.h"
#include "ui/handler_guard.h"

namespace panel {

namespace {

QAction* Item(QMenu* menu, const char* caption, const char* name, QKeySequence shortcut = {}) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

QMenu* Menu(QMenuBar* bar, const char* caption, const char* name) {
  QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

/// Loads a dialog (handing it the system model when it takes one), lets place move it, shows
/// it modally and unloads it when it is hidden. The dialogs report their own failures;
/// anything that still gets out is shown under the menu handler's name.
template <typename Dialog, typename Place>
void RunDialog(SystemModel& model, QWidget* main, Place place, std::string_view handler) {
  ui::HandlerGuard(handler).Run([&] {
    if constexpr (std::is_constructible_v<Dialog, SystemModel&, QWidget*>) {
      Dialog dialog(model, main);
      place(dialog, *main);
      dialog.exec();
    } else {
      Dialog dialog(main);
      place(dialog, *main);
      dialog.exec();
    }
  });
}

/// Option flags that enable the resistors dialog: Rcal 1, Rcal 2, Shunt 1, Shunt 2.
constexpr std::array<int, 4> kResistorCaps{kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2};

}  // namespace

void frmPanel81::CreateMenus() {
  QMenuBar* bar = menuBar();
  mnuFile = Menu(bar, "&File", "mnuFile");
  mnuFileExit = Item(mnuFile, "E&xit", "mnuFileExit");
  mnuRemap = Menu(bar, "&Remap", "mnuRemap");
  mnuRemapSystem = Item(mnuRemap, "&System", "mnuRemapSystem", QKeySequence(Qt::CTRL | Qt::Key_R));
  mnuGpib = Menu(bar, "&Gpib", "mnuGpib");
  mnuGpibClear = Item(mnuGpib, "Clear", "mnuGpibClear");
  mnuGpibConfigure = Item(mnuGpib, "Configure...", "mnuGpibConfigure");
  mnuSystem = Menu(bar, "&System", "mnuSystem");
  mnuSystemVersion = Item(mnuSystem, "&Version", "mnuSystemVersion");
  mnuSystemDebug = Item(mnuSystem, "&Debug", "mnuSystemDebug");
  mnuAmp = Menu(bar, "&Amp", "mnuAmp");
  mnuAmpDigitize = Item(mnuAmp, "&Digitize...", "mnuAmpDigitize", QKeySequence(Qt::CTRL | Qt::Key_D));
  mnuAmpBalance = Item(mnuAmp, "&Balance", "mnuAmpBalance", QKeySequence(Qt::CTRL | Qt::Key_B));
  mnuAmpAutozero = Item(mnuAmp, "&Zero", "mnuAmpAutozero", QKeySequence(Qt::CTRL | Qt::Key_Z));
  mnuAmpResistors = Item(mnuAmp, "&Resistors...", "mnuAmpResistors");
  mnuAmpAttenuator = Item(mnuAmp, "&Attenuator...", "mnuAmpAttenuator");
  mnuAmpDacs = Item(mnuAmp, "DACs...", "mnuAmpDacs");
  mnuHelp = Menu(bar, "&Help", "mnuHelp");
  mnuHelpAbout = Item(mnuHelp, "About...", "mnuHelpAbout");
}

// Each handler runs as one counted event, so that a timer tick delivered by the event loop of
// one of its reports (or of a dialog it shows) reads nothing under it.
template <typename... Args>
auto frmPanel81::AsEvent(void (frmPanel81::*handler)(Args...)) {
  return [this, handler](Args... args) {
    const EventScope event(iEvents_);
    (this->*handler)(args...);
  };
}

void frmPanel81::ConnectHandlers() {
  connect(tmrData, &QTimer::timeout, this, &frmPanel81::tmrData_Timer);
  connect(chkData, &QCheckBox::toggled, this, &frmPanel81::chkData_Click);
  connect(new ListClick(*lstChannel), &ListClick::Click, this, AsEvent(&frmPanel81::lstChannel_Click));
  connect(new ListClick(*lstGain), &ListClick::Click, this, AsEvent(&frmPanel81::lstGain_Click));
  connect(new ListClick(*lstFilter), &ListClick::Click, this, AsEvent(&frmPanel81::lstFilter_Click));
  connect(new ListClick(*lstExc), &ListClick::Click, this, AsEvent(&frmPanel81::lstExc_Click));
  connect(new ListClick(*lstInput), &ListClick::Click, this, AsEvent(&frmPanel81::lstInput_Click));
  // Only the operator's choice: every change the panel makes itself happens while busy.
  connect(clbAzro, &QComboBox::activated, this, AsEvent(&frmPanel81::clbAzro_Click));
  for (int i = 0; i < static_cast<int>(optExcMode.size()); ++i) {
    connect(optExcMode[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
            [i, click = AsEvent(&frmPanel81::optExcMode_Click)](bool on) {
              if (on) click(i);
            });
  }
  connect(chkBalance, &QCheckBox::toggled, this, AsEvent(&frmPanel81::chkBalance_Click));
  connect(chkRemoteSense, &QCheckBox::toggled, this, AsEvent(&frmPanel81::chkRemoteSense_Click));
  connect(chkZcal, &QCheckBox::toggled, this, AsEvent(&frmPanel81::chkZcal_Click));
  connect(spnGain, &SpinButton::SpinUp, this, AsEvent(&frmPanel81::spnGain_SpinUp));
  connect(spnGain, &SpinButton::SpinDown, this, AsEvent(&frmPanel81::spnGain_SpinDown));

  connect(mnuFileExit, &QAction::triggered, this, &frmPanel81::mnuFileExit_Click);
  connect(mnuRemapSystem, &QAction::triggered, this, AsEvent(&frmPanel81::mnuRemapSystem_Click));
  connect(mnuGpibClear, &QAction::triggered, this, AsEvent(&frmPanel81::mnuGpibClear_Click));
  connect(mnuGpibConfigure, &QAction::triggered, this, AsEvent(&frmPanel81::mnuGpibConfigure_Click));
  connect(mnuSystem, &QMenu::aboutToShow, this, &frmPanel81::mnuSystem_Click);
  connect(mnuSystemVersion, &QAction::triggered, this, AsEvent(&frmPanel81::mnuSystemVersion_Click));
  connect(mnuSystemDebug, &QAction::triggered, this, AsEvent(&frmPanel81::mnuSystemDebug_Click));
  connect(mnuAmp, &QMenu::aboutToShow, this, &frmPanel81::mnuAmp_Click);
  connect(mnuAmpDigitize, &QAction::triggered, this, AsEvent(&frmPanel81::mnuAmpDigitize_Click));
  connect(mnuAmpBalance, &QAction::triggered, this, AsEvent(&frmPanel81::mnuAmpBalance_Click));
  connect(mnuAmpAutozero, &QAction::triggered, this, AsEvent(&frmPanel81::mnuAmpAutozero_Click));
  connect(mnuAmpResistors, &QAction::triggered, this, AsEvent(&frmPanel81::mnuAmpResistors_Click));
  connect(mnuAmpAttenuator, &QAction::triggered, this, AsEvent(&frmPanel81::mnuAmpAttenuator_Click));
  connect(mnuAmpDacs, &QAction::triggered, this, AsEvent(&frmPanel81::mnuAmpDacs_Click));
  connect(mnuHelpAbout, &QAction::triggered, this, &frmPanel81::mnuHelpAbout_Click);
}

// A menu's items get their states when the menu opens. A shortcut acts without opening it,
// so before one of the Amp shortcuts is looked up the opening handler runs as for the menu:
// otherwise Balance, Zero and Digitize would follow the channel shown when the menu was last
// opened (at start, every item is enabled), and act on a card that has no amplifier.
void frmPanel81::UpdateAmpMenuForShortcut(const QEvent& event) {
  const QKeySequence pressed(static_cast<const QKeyEvent&>(event).keyCombination());
  for (const QAction* action : {mnuAmpDigitize, mnuAmpBalance, mnuAmpAutozero}) {
    if (action->shortcut() == pressed) {
      mnuAmp_Click();
      return;
    }
  }
}

// Key events that no control of the window took arrive here before the shortcuts are looked up.
bool frmPanel81::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) UpdateAmpMenuForShortcut(*event);
  return QMainWindow::event(event);
}

// The Amp menu's shortcuts act even while the gain text has the focus, as menu accelerators
// do; the text box would otherwise take Ctrl+Z as its own undo.
bool frmPanel81::MenuShortcutOverride(QEvent* event) {
  UpdateAmpMenuForShortcut(*event);
  auto* key = static_cast<QKeyEvent*>(event);
  const QKeySequence pressed(key->keyCombination());
  for (const QAction* action : {mnuRemapSystem, mnuAmpDigitize, mnuAmpBalance, mnuAmpAutozero}) {
    if (action->isEnabled() && action->shortcut() == pressed) {
      event->ignore();
      return true;
    }
  }
  return false;
}

void frmPanel81::mnuFileExit_Click() { QApplication::exit(0); }

void frmPanel81::mnuRemapSystem_Click() {
  ui::HandlerGuard("mnuRemapSystem_Click").Run([&] {
    MapSystem();
  });
}

void frmPanel81::mnuGpibClear_Click() {
  ui::HandlerGuard("mnuGpibClear_Click").ReportShownToo().Run([&] {
    BusDevClear(model_.gSys.Link.Gpib);
  });
}

// The status line names the address the panel now talks to, which nothing has mapped yet.
void frmPanel81::mnuGpibConfigure_Click() {
  const GpibDevice before = model_.gSys.Link.Gpib;
  RunDialog<dialogs::frmGpib>(model_, this, dialogs::PlaceAtLeftTop, "mnuGpibConfigure_Click");
  const GpibDevice& now = model_.gSys.Link.Gpib;
  if (now.ud != before.ud || now.iAddr != before.iAddr) {
    lblStatus->setText(QString::fromStdString(NotMappedLine(CurrentLinkTarget(now.ud, now.iAddr))));
  }
}

void frmPanel81::mnuSystem_Click() {
  ui::HandlerGuard("mnuSystem_Click").ReportShownToo().Run([&] {
    mnuSystemVersion->setEnabled(model_.gSys.bOnline);
    mnuSystemDebug->setEnabled(model_.gSys.bOnline);
  });
}

void frmPanel81::mnuSystemVersion_Click() {
  RunDialog<dialogs::frmVersion>(model_, this, dialogs::PlaceCentredOver, "mnuSystemVersion_Click");
}

void frmPanel81::mnuSystemDebug_Click() {
  RunDialog<dialogs::frm8100SysMode>(model_, this, dialogs::PlaceCentredOver, "mnuSystemDebug_Click");
}

void frmPanel81::mnuAmp_Click() {
  const ChannelInfo* ch = model_.CurrentChannel();
  const AmpInfo* amp = model_.CurrentAmp();
  // After a refused channel select the instrument still addresses the previous channel:
  // no item may act on it, the dialogs no more than Balance and Zero.
  if (ch == nullptr || amp == nullptr || bSelectFailed_) {
    DisableAmpMenu();
    return;
  }
  mnuAmpAutozero->setEnabled((amp->iOpMode & kOpAzroEnabled) != 0);
  mnuAmpBalance->setEnabled((amp->iOpMode & kOpBalance) != 0);
  mnuAmpResistors->setEnabled(
      std::ranges::any_of(kResistorCaps, [amp](int cap) { return amp->aCaps[cap]; }));
  mnuAmpAttenuator->setEnabled(amp->aCaps[kCapVcal]);
  mnuAmpDacs->setEnabled(true);
  mnuAmpDigitize->setEnabled(true);
}

void frmPanel81::mnuAmpDigitize_Click() {
  ui::HandlerGuard("mnuAmpDigitize_Click").Run([&] {
    ShowReadData(model_, this, geometry());
  });
}

void frmPanel81::mnuAmpResistors_Click() {
  RunDialog<dialogs::frmResistors>(model_, this, dialogs::PlaceAtLeftTop, "mnuAmpResistors_Click");
}

void frmPanel81::mnuAmpAttenuator_Click() {
  RunDialog<dialogs::frmAttenuator>(model_, this, dialogs::PlaceAtLeftTop, "mnuAmpAttenuator_Click");
}

void frmPanel81::mnuAmpDacs_Click() {
  RunDialog<dialogs::frmDacs>(model_, this, dialogs::PlaceAtLeftTopWithWidth, "mnuAmpDacs_Click");
}

void frmPanel81::mnuHelpAbout_Click() {
  RunDialog<dialogs::frmAbout>(model_, this,
      [](QWidget& dialog, const QWidget& main) { dialogs::PlaceCentredOnScreen(dialog, &main); },
      "mnuHelpAbout_Click");
}

}  // namespace panel
