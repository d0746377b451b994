#include "dialogs/frm_about.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "dialogs/dialog_geometry.h"
#include "dialogs/version_texts.h"
#include "ui/program_icon.h"

namespace panel::dialogs {

namespace {

// Design geometry, twips.
constexpr int kDesignWidth = 4725;
constexpr int kDesignHeight = 2550;
constexpr int kTextLeft = 1080, kTextWidth = 3405, kTextHeight = 252, kTextPitch = 300;

QLabel* TextLine(QWidget* parent, const char* name, const QString& text, int line) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  PlaceTwips(*label, kTextLeft, 240 + line * kTextPitch, kTextWidth, kTextHeight);
  return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About");
  imgIcon = new QLabel(this);
  imgIcon->setObjectName("imgIcon");
  imgIcon->setPixmap(ui::ProgramIcon());
  PlaceTwips(*imgIcon, 240, 240, 480, 480);
  Label1 = TextLine(this, "Label1", "Panel 81", 0);
  lblVersion = TextLine(this, "lblVersion", "Version ?.??", 1);
  lblPurpose = TextLine(this, "lblPurpose", "Front panel and service tool", 2);
  lblSystem = TextLine(this, "lblSystem", "for 8100 signal conditioners", 3);
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  PlaceTwips(*cmdOK, 240, 1920, 1092, 372);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(Px(kDesignWidth), Px(kDesignHeight));
  lblVersion->setText(QString::fromStdString(AboutVersionText(kProgramMajor, kProgramMinor)));
}

}  // namespace panel::dialogs
