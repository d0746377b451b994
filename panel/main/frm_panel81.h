// frmPanel81, the front panel: the channel list, the selected channel's identity and
// amplifier settings, the data timer and the menus. Controls and handlers carry the names
// the instrument's operators and service notes use (lstGain, lstGain_Click, ...).
//
// Use: construct, call Form_Load() (address the instrument, place the window, map the
// system behind the splash window), then show().
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <string_view>

#include "link/commands.h"
#include "main/layout.h"
#include "main/mapping_status.h"
#include "model/system_model.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QTimer;

namespace panel {

class SpinButton;

class frmPanel81 : public QMainWindow {
  Q_OBJECT

 public:
  /// model: the system the window shows and changes; it outlives the window.
  explicit frmPanel81(SystemModel& model, QWidget* parent = nullptr);
  /// The system model the window and the windows it opens work on.
  SystemModel& model() { return model_; }
  ~frmPanel81() override;

  /// Start-up: margin, link address 0/29 for the panel and the library, window placement,
  /// system mapping.
  void Form_Load();
  /// Locates the instrument and maps every channel (Remap/System and start-up).
  void MapSystem();

  /// Enables or disables every channel control and "Read data".
  void EnableControls(bool bEnable);
  /// Disables every amplifier control ("Read data" keeps its state).
  void DisableAmp();
  /// Disables the six items of the Amp menu.
  void DisableAmpMenu();

  /// Data timer interval while "Read data" is checked.
  static constexpr int kDataIntervalMs = 1000;

  // Controls (public so tests and the screenshot tool can drive them as an operator would).
  QListWidget* lstChannel = nullptr;
  QLabel* lblSerialNumber = nullptr;
  QLabel* lblModelNumber = nullptr;
  QLabel* lblCommandSet = nullptr;
  QLabel* lblDig = nullptr;
  QCheckBox* chkData = nullptr;
  QFrame* lineH = nullptr;
  std::array<QLabel*, 4> lblList{};
  QListWidget* lstGain = nullptr;
  QListWidget* lstFilter = nullptr;
  QListWidget* lstExc = nullptr;
  QListWidget* lstInput = nullptr;
  QLineEdit* txtGain = nullptr;
  SpinButton* spnGain = nullptr;
  QComboBox* clbAzro = nullptr;
  QCheckBox* chkBalance = nullptr;
  QGroupBox* fraExcMode = nullptr;
  std::array<QRadioButton*, 3> optExcMode{};
  QCheckBox* chkZcal = nullptr;
  QCheckBox* chkRemoteSense = nullptr;
  QTimer* tmrData = nullptr;
  /// The status line: what the panel talks to and what the last mapping found.
  QLabel* lblStatus = nullptr;

  // Menus.
  QMenu* mnuFile = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuRemap = nullptr;
  QAction* mnuRemapSystem = nullptr;
  QMenu* mnuGpib = nullptr;
  QAction* mnuGpibClear = nullptr;
  QAction* mnuGpibConfigure = nullptr;
  QMenu* mnuSystem = nullptr;
  QAction* mnuSystemVersion = nullptr;
  QAction* mnuSystemDebug = nullptr;
  QMenu* mnuAmp = nullptr;
  QAction* mnuAmpDigitize = nullptr;
  QAction* mnuAmpBalance = nullptr;
  QAction* mnuAmpAutozero = nullptr;
  QAction* mnuAmpResistors = nullptr;
  QAction* mnuAmpAttenuator = nullptr;
  QAction* mnuAmpDacs = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpAbout = nullptr;

  /// Layout spacing (10 pixels in twips) and the parameter columns' left edges.
  std::int16_t iMargin = 0;
  std::array<int, 4> aColLeft{};

 public Q_SLOTS:
  // Window and timer.
  void Form_Activate();
  void Form_Resize();
  void chkData_Click();
  void tmrData_Timer();

  // Channel display.
  void lstChannel_Click();

  // Channel controls.
  void lstGain_Click();
  void lstFilter_Click();
  void lstExc_Click();
  void lstInput_Click();
  void clbAzro_Click();
  void optExcMode_Click(int Index);
  void chkBalance_Click();
  void chkRemoteSense_Click();
  void chkZcal_Click();
  void spnGain_SpinUp();
  void spnGain_SpinDown();
  void txtGain_LostFocus();
  void UpdateChkData();

  // Menus.
  void mnuFileExit_Click();
  void mnuRemapSystem_Click();
  void mnuGpibClear_Click();
  void mnuGpibConfigure_Click();
  void mnuSystem_Click();
  void mnuSystemVersion_Click();
  void mnuSystemDebug_Click();
  void mnuAmp_Click();
  void mnuAmpDigitize_Click();
  void mnuAmpBalance_Click();
  void mnuAmpAutozero_Click();
  void mnuAmpResistors_Click();
  void mnuAmpAttenuator_Click();
  void mnuAmpDacs_Click();
  void mnuHelpAbout_Click();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  SystemModel& model_;
  // Construction (frm_panel81.cpp).
  void CreateControls();
  void CreateParameterControls(QWidget* client);
  void SetTabOrder();
  void ApplyLayout(const MainLayout& layout);
  double TwipsPerPixelX() const;
  double TwipsPerPixelY() const;

  // Channel display (channel_display.cpp).
  void DisplayChannelInfo(const ChannelInfo& ch);
  void DisplayAmp(AmpInfo& amp);
  void DisplayAmpParam(ParamTable& tbl, QListWidget& lst);
  void DisplayInputMode(AmpInfo& amp, QListWidget& lst);
  void DisplayAzroMode(AmpInfo& amp, QComboBox& clb);
  void ShowAmpControls(AmpInfo& amp);
  std::array<QWidget*, 13> AmpControls() const;
  void ClearAmpControls();
  void ShowNoChannel();

  // Channel controls (channel_handlers.cpp, gain_entry.cpp).
  void RereadInputMode();
  void SpinGain(bool bUp, std::string_view handler);
  void SyncGainList(const ParamTable& gain);
  void txtGain_KeyPress(int& KeyAscii);

  // Mapping (main_mapping.cpp).
  bool LocateAndMap();
  void MapSlots(const std::array<std::int16_t, kSlotCount>& aPresent);
  void ShowMappingStatus();

  // Menus, their shortcuts and the handlers' connections (frm_panel81_menus.cpp).
  void CreateMenus();
  void ConnectHandlers();
  bool MenuShortcutOverride(QEvent* event);
  void UpdateAmpMenuForShortcut(const QEvent& event);
  // The operator's events as the window runs them: counted in iEvents_ (ConnectHandlers).
  template <typename... Args>
  auto AsEvent(void (frmPanel81::*handler)(Args...));

  QWidget* client_ = nullptr;
  MappingOutcome mapping_;      // what the last mapping found, for the status line
  int iEvents_ = 0;             // handlers and mappings running; timer ticks wait for them
  bool bSelectFailed_ = false;  // the last channel select failed; "Read data" was disabled
};

}  // namespace panel
