#include "main/frm_panel81.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "link/library_bindings.h"
#include "link/reports.h"
#include "main/handler_support.h"
#include "main/list_click.h"
#include "main/spin_button.h"
#include "ui/decimal_key_filter.h"
#include "ui/handler_guard.h"
#include "ui/program_icon.h"
#include "ui/wheel_blocker.h"

namespace panel {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr std::int16_t kBoard = 0;
constexpr std::int16_t kAddress = 29;
constexpr int kLinePixels = 2;

/// Twips to pixels for one coordinate, rounded half to even.
int Px(int twips, double twipsPerPixel) {
  return static_cast<int>(std::lrint(twips / twipsPerPixel));
}

/// A twip rectangle in pixels: edges are converted, so rectangles that touch or overlap by a
/// pixel in twips still do on the screen.
QRect ToPixels(const TwipRect& r, double tx, double ty) {
  const int left = Px(r.left, tx);
  const int top = Px(r.top, ty);
  return {left, top, std::max(0, Px(r.right(), tx) - left), std::max(0, Px(r.bottom(), ty) - top)};
}

/// Gives widget up to the width its caption needs, without passing x = limit.
void WidenIntoFreeRoom(QWidget& widget, int limit) {
  const int wanted = std::min(widget.sizeHint().width(), limit - widget.x());
  if (wanted > widget.width()) widget.resize(wanted, widget.height());
}

/// Moves a frame's controls down as one, as far as needed to clear the frame's title and
/// line: the design places the first option just under a caption drawn on the line, where
/// this toolkit draws the title above it.
template <std::size_t N>
void LowerIntoFrame(const QGroupBox& frame, const std::array<QRadioButton*, N>& options) {
  const int shift = frame.contentsRect().top() - options.front()->y();
  if (shift <= 0) return;
  for (QRadioButton* o : options) o->move(o->x(), o->y() + shift);
}

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

frmPanel81::frmPanel81(SystemModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setObjectName("frmPanel81");
  setWindowTitle("Panel 81");
  setWindowIcon(QIcon(ui::ProgramIcon()));
  CreateControls();
  CreateMenus();
  ConnectHandlers();
  SetTabOrder();
  // No channel is shown until a mapping finds one, so the channel controls start disabled: a
  // start that finds no channel, or whose mapping fails, leaves nothing for them to act on.
  EnableControls(false);
  iMargin = static_cast<std::int16_t>(MarginTwips(TwipsPerPixelX()));
  const TwipSize minimum = MinimumInnerSize(iMargin);
  client_->setMinimumSize(Px(minimum.width, TwipsPerPixelX()), Px(minimum.height, TwipsPerPixelY()));
  ApplyLayout(DesignLayout());
  resize(Px(kDesignWidth, TwipsPerPixelX()), Px(kDesignHeight, TwipsPerPixelY()));
}

// The window's own filters go first, so that the gain text losing the focus while the
// controls are torn down sends nothing.
frmPanel81::~frmPanel81() {
  txtGain->removeEventFilter(this);
  client_->removeEventFilter(this);
}

double frmPanel81::TwipsPerPixelX() const { return kTwipsPerInch / logicalDpiX(); }

double frmPanel81::TwipsPerPixelY() const { return kTwipsPerInch / logicalDpiY(); }

void frmPanel81::CreateControls() {
  client_ = new QWidget(this);
  client_->setObjectName("client");
  setCentralWidget(client_);
  client_->installEventFilter(this);

  lstChannel = Named(new QListWidget(client_), "lstChannel");
  lblSerialNumber = Named(new QLabel("S/N: ", client_), "lblSerialNumber");
  lblModelNumber = Named(new QLabel("Model: ", client_), "lblModelNumber");
  lblCommandSet = Named(new QLabel("bCS", client_), "lblCommandSet");
  lblDig = Named(new QLabel("Dig", client_), "lblDig");
  chkData = Named(new QCheckBox("Read data", client_), "chkData");
  lineH = Named(new QFrame(client_), "lineH");
  lineH->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  lineH->setLineWidth(1);
  constexpr std::array<const char*, 4> kTitles{"Gain", "Filter", "Excitation", "Input"};
  for (std::size_t i = 0; i < lblList.size(); ++i) {
    lblList[i] = new QLabel(kTitles[i], client_);
    lblList[i]->setObjectName(QString("lblList%1").arg(i));
  }
  CreateParameterControls(client_);
  tmrData = Named(new QTimer(this), "tmrData");
  // Below the client area, so the layout rule keeps working on the client's size. The reason
  // a mapping found nothing can be long: it wraps rather than being cut at the window's edge.
  lblStatus = Named(new QLabel(this), "lblStatus");
  lblStatus->setWordWrap(true);
  statusBar()->addWidget(lblStatus, 1);
  for (QLabel* l : {lblSerialNumber, lblModelNumber, lblCommandSet, lblDig, lblStatus}) {
    l->setTextFormat(Qt::PlainText);
  }
}

void frmPanel81::CreateParameterControls(QWidget* client) {
  lstGain = Named(new QListWidget(client), "lstGain");
  lstFilter = Named(new QListWidget(client), "lstFilter");
  lstExc = Named(new QListWidget(client), "lstExc");
  lstInput = Named(new QListWidget(client), "lstInput");
  for (QListWidget* l : {lstChannel, lstGain, lstFilter, lstExc, lstInput}) {
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
  }
  txtGain = Named(new QLineEdit("1.000", client), "txtGain");
  spnGain = Named(new SpinButton(client), "spnGain");
  clbAzro = Named(new QComboBox(client), "clbAzro");
  clbAzro->setEditable(false);
  // A choice here starts an auto-zero: the wheel must not make one in passing.
  ui::WheelBlocker::Install(*clbAzro);
  chkBalance = Named(new QCheckBox("Balance Enable", client), "chkBalance");
  fraExcMode = Named(new QGroupBox("Exc Mode", client), "fraExcMode");
  constexpr std::array<const char*, 3> kExcTexts{"Voltage", "Current", "off"};
  for (std::size_t i = 0; i < optExcMode.size(); ++i) {
    optExcMode[i] = new QRadioButton(kExcTexts[i], fraExcMode);
    optExcMode[i]->setObjectName(QString("optExcMode%1").arg(i));
  }
  chkZcal = Named(new QCheckBox("Zcal", client), "chkZcal");
  chkRemoteSense = Named(new QCheckBox("Remote Sense", client), "chkRemoteSense");
  txtGain->installEventFilter(this);
  // Pasted and dropped text obeys the key filter's rule too.
  txtGain->setValidator(new ui::DecimalTextValidator(*txtGain));
}

void frmPanel81::SetTabOrder() {
  const std::array<QWidget*, 15> order{lstChannel, chkData,        lstGain,       txtGain,
                                       clbAzro,    chkBalance,     lstFilter,     lstExc,
                                       optExcMode[0], optExcMode[1], optExcMode[2],
                                       chkRemoteSense, lstInput,   chkZcal,       lstChannel};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void frmPanel81::ApplyLayout(const MainLayout& l) {
  const double tx = TwipsPerPixelX();
  const double ty = TwipsPerPixelY();
  const auto place = [tx, ty](QWidget* w, const TwipRect& r) { w->setGeometry(ToPixels(r, tx, ty)); };
  place(lstChannel, l.lstChannel);
  place(lblSerialNumber, l.lblSerialNumber);
  place(lblModelNumber, l.lblModelNumber);
  place(lblCommandSet, l.lblCommandSet);
  place(lblDig, l.lblDig);
  place(chkData, l.chkData);
  const int x1 = Px(l.lineX1, tx);
  lineH->setGeometry(x1, Px(l.lineY, ty) - kLinePixels / 2, std::max(0, Px(l.lineX2, tx) - x1),
                     kLinePixels);
  for (std::size_t i = 0; i < lblList.size(); ++i) place(lblList[i], l.lblList[i]);
  place(lstGain, l.lstGain);
  place(lstFilter, l.lstFilter);
  place(lstExc, l.lstExc);
  place(lstInput, l.lstInput);
  place(txtGain, l.txtGain);
  place(spnGain, l.spnGain);
  place(clbAzro, l.clbAzro);
  place(chkBalance, l.chkBalance);
  place(fraExcMode, l.fraExcMode);
  for (std::size_t i = 0; i < optExcMode.size(); ++i) place(optExcMode[i], l.optExcMode[i]);
  LowerIntoFrame(*fraExcMode, optExcMode);
  place(chkZcal, l.chkZcal);
  place(chkRemoteSense, l.chkRemoteSense);
  // The two check boxes at the bottom have free room to their right, the options the rest of
  // their frame: there their captions may run on instead of being cut.
  const int margin = Px(iMargin, tx);
  WidenIntoFreeRoom(*chkBalance, lstExc->x() - margin);
  WidenIntoFreeRoom(*chkRemoteSense, client_->width() - margin);
  for (QRadioButton* o : optExcMode) WidenIntoFreeRoom(*o, fraExcMode->width() - kLinePixels);
  spnGain->raise();
  aColLeft = l.aColLeft;
}

void frmPanel81::Form_Load() {
  ui::HandlerGuard("Form_Load").ReportShownToo().Run([&] {
    iMargin = static_cast<std::int16_t>(MarginTwips(TwipsPerPixelX()));
    model_.gSys.Link.Gpib.ud = kBoard;
    model_.gSys.Link.Gpib.iAddr = kAddress;
    lib::kx81SetAddress(model_.gSys.Link.Gpib.ud, model_.gSys.Link.Gpib.iAddr);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect s = screen->geometry();
      // move() places the frame, resize() the window inside it.
      move(s.x() + s.width() / 4, s.y());
      resize(s.width() / 2, s.height() * 4 / 5);
    }
    MapSystem();
  });
}

void frmPanel81::Form_Activate() {}

void frmPanel81::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  Form_Activate();
}

void frmPanel81::Form_Resize() {
  ui::HandlerGuard("Form_Resize").ReportShownToo().Run([&] {
    if (isMinimized()) return;
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    const int innerW = static_cast<int>(std::lrint(client_->width() * tx));
    const int innerH = static_cast<int>(std::lrint(client_->height() * ty));
    ApplyLayout(ComputeLayout(innerW, innerH, iMargin, tx, ty));
  });
}

void frmPanel81::chkData_Click() {
  if (chkData->isChecked()) {
    tmrData->start(kDataIntervalMs);
  } else {
    tmrData->stop();
  }
}

// A tick reads only between the operator's events. While a handler runs, a mapping maps or a
// reading's own failure box is open, the box's event loop delivers ticks too: a reading then
// would go out between the handler's commands and replace the status byte its trap looks at
// after the box (a gain refused with the auto-zero bit alone would get "Other KX error").
// Such a tick passes; the next one after the handler reads.
void frmPanel81::tmrData_Timer() {
  if (iEvents_ > 0) return;
  const EventScope tick(iEvents_);
  UpdateChkData();
}

bool frmPanel81::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    Form_Resize();
  } else if (watched == txtGain) {
    if (event->type() == QEvent::KeyPress) {
      // Typed characters (Enter included) go through the key handler, which may drop them;
      // cursor keys, Delete, Tab and the shortcuts (Ctrl+V, Shift+Insert: a paste, which the
      // box's validator judges by the same rule) type no character and pass untouched.
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const int typed = ui::TypedKeyAscii(*key);
      if (enter || typed != 0) {
        int keyAscii = enter ? '\r' : typed;
        const EventScope handler(iEvents_);
        txtGain_KeyPress(keyAscii);
        if (keyAscii == 0) return true;
      }
    } else if (event->type() == QEvent::ShortcutOverride) {
      if (MenuShortcutOverride(event)) return true;
    } else if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Menus and other windows taking the focus do not leave the field.
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        const EventScope handler(iEvents_);
        txtGain_LostFocus();
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace panel
