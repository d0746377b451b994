#include "dialogs/frm_version.h"

#include <QLabel>
#include <QPushButton>

#include "dialogs/dialog_geometry.h"
#include "dialogs/version_texts.h"
#include "link/commands.h"
#include "link/library_bindings.h"
#include "link/reports.h"
#include "model/system_model.h"
#include "ui/handler_guard.h"

namespace panel::dialogs {

namespace {

// Design geometry, twips.
constexpr int kDesignWidth = 3510;
constexpr int kDesignHeight = 1800;

QLabel* Line(QWidget* parent, const char* name, int top) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  PlaceTwips(*label, 240, top, 3030, 252);
  return label;
}

}  // namespace

frmVersion::frmVersion(SystemModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("frmVersion");
  setWindowTitle("Version");
  lblSystem = Line(this, "lblSystem", 240);
  lblChannel = Line(this, "lblChannel", 600);
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  PlaceTwips(*cmdOK, 1200, 1080, 1092, 372);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(Px(kDesignWidth), Px(kDesignHeight));
  Form_Load();
}

// A line read before a failure is not kept: the operator sees "?" on both.
void frmVersion::Form_Load() {
  const bool done = ui::HandlerGuard("Form_Load").ReportShownToo().Run([&] {
    std::string version;
    kx81GetSystemVersion(model_.gSys.Link, version);
    lblSystem->setText(QString::fromStdString(SystemVersionLine(version)));
    std::string revision;
    lib::kx81RdFwRev(model_.SelectedChannel().iSlot, revision);
    lblChannel->setText(QString::fromStdString(ChannelVersionLine(revision)));
  });
  if (!done) {
    lblSystem->setText(QString::fromStdString(SystemVersionLine(kUnknownVersion)));
    lblChannel->setText(QString::fromStdString(ChannelVersionLine(kUnknownVersion)));
  }
}

}  // namespace panel::dialogs
