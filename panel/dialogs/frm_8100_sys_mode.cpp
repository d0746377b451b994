#include "dialogs/frm_8100_sys_mode.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "dialogs/dialog_geometry.h"
#include "link/library_bindings.h"
#include "link/reports.h"
#include "model/system_model.h"
#include "ui/handler_guard.h"

namespace panel::dialogs {

namespace {

// Design geometry, twips. The system mode frame holds the two system mode bits and, lower
// down, the 12-bit output bit of the second word.
// A little wider than drawn, so that "Print Message Received" fits in today's fonts.
constexpr int kDesignWidth = 5040;
constexpr int kDesignHeight = 3600;
constexpr int kFrameTop = 120, kFrameHeight = 2760;
constexpr int kSysFrameLeft = 120, kSysFrameWidth = 1812;
constexpr int kDebugFrameLeft = 2040, kDebugFrameWidth = 2880;
constexpr int kBoxLeft = 120, kBoxHeight = 252;
constexpr std::array<int, kFirstDebugOptionBox> kSysBoxTop{360, 720, 1440};
constexpr int kDebugBoxTop = 300, kDebugBoxPitch = 300;

// The words OK writes, in this order, and the call that writes each.
struct WordWrite {
  ModeWord word;
  std::int32_t (*select)(std::int16_t iChannel, std::int16_t iMode);
};
constexpr std::array<WordWrite, 3> kWordWrites{{
    {ModeWord::SysMode, lib::kx81SelSysMode},
    {ModeWord::SysMode2, lib::kx81SelSysMode2},
    {ModeWord::DebugMode, lib::kx81SelDebugMode},
}};

}  // namespace

frm8100SysMode::frm8100SysMode(SystemModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("frm8100SysMode");
  setWindowTitle("8100 Sys Mode");
  BuildControls();
  setFixedSize(Px(kDesignWidth), Px(kDesignHeight));
  Form_Load();
}

// The buttons come first, so that the dialog opens with the focus on OK.
void frm8100SysMode::BuildControls() {
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  PlaceTwips(*cmdOK, 1380, 3060, 1092, 372);
  connect(cmdOK, &QPushButton::clicked, this, &frm8100SysMode::cmdOK_Click);
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  PlaceTwips(*cmdCancel, 2580, 3060, 1092, 372);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  fraSysMode = new QGroupBox("&Sys Mode", this);
  fraSysMode->setObjectName("fraSysMode");
  PlaceTwips(*fraSysMode, kSysFrameLeft, kFrameTop, kSysFrameWidth, kFrameHeight);
  fraDebugMode = new QGroupBox("&Debug Mode", this);
  fraDebugMode->setObjectName("fraDebugMode");
  PlaceTwips(*fraDebugMode, kDebugFrameLeft, kFrameTop, kDebugFrameWidth, kFrameHeight);
  for (int box = 0; box < kModeBitBoxCount; ++box) {
    const auto k = static_cast<std::size_t>(box);
    const bool sys = box < kFirstDebugOptionBox;
    chk[k] = new QCheckBox(kModeBitBoxes[k].caption, sys ? fraSysMode : fraDebugMode);
    chk[k]->setObjectName(kModeBitBoxes[k].name);
    const int top = sys ? kSysBoxTop[k] : kDebugBoxTop + (box - kFirstDebugOptionBox) * kDebugBoxPitch;
    const int width = (sys ? kSysFrameWidth : kDebugFrameWidth) - 2 * kBoxLeft;
    PlaceTwips(*chk[k], kBoxLeft, top, width, kBoxHeight);
    connect(chk[k], &QCheckBox::toggled, this, [this, box](bool checked) { chk_Click(box, checked); });
  }
  setTabOrder(cmdOK, cmdCancel);
  QWidget* previous = cmdCancel;
  for (int box = kFirstDebugOptionBox; box < kModeBitBoxCount; ++box) {
    setTabOrder(previous, chk[static_cast<std::size_t>(box)]);
    previous = chk[static_cast<std::size_t>(box)];
  }
  for (int box = 0; box < kFirstDebugOptionBox; ++box) {
    setTabOrder(previous, chk[static_cast<std::size_t>(box)]);
    previous = chk[static_cast<std::size_t>(box)];
  }
}

// After a failed read the boxes show what was read before the failure (a word not read is
// 0) and stay without effect on the words, so OK writes the words as they stand.
void frm8100SysMode::Form_Load() {
  bSysReady = false;
  if (model_.gSys.iCurChannel == -1) {
    bCloseAtOnce = true;
    return;
  }
  ui::HandlerGuard("Form_Load").OnError([&] { ShowWords(); }).Run([&] {
    iSysChannel = model_.SelectedChannel().iSlot;
    lib::kx81RdSysMode(iSysChannel, words[ModeWord::SysMode]);
    lib::kx81RdSysMode2(iSysChannel, words[ModeWord::SysMode2]);
    lib::kx81RdDebugMode(iSysChannel, words[ModeWord::DebugMode]);
    ShowWords();
    bSysReady = true;
  });
}

void frm8100SysMode::ShowWords() {
  for (std::size_t k = 0; k < chk.size(); ++k) {
    chk[k]->setChecked(ModeBitChecked(words, kModeBitBoxes[k]));
  }
}

int frm8100SysMode::exec() { return bCloseAtOnce ? QDialog::Rejected : QDialog::exec(); }

void frm8100SysMode::chk_Click(int box, bool checked) {
  if (bSysReady) {
    SetModeBit(words, kModeBitBoxes[static_cast<std::size_t>(box)], checked);
  }
}

// The words written before a failing or refused one stay in effect; the dialog then stays
// open.
void frm8100SysMode::cmdOK_Click() {
  const bool done = ui::HandlerGuard("cmdOK_Click").Run([&] {
    for (const WordWrite& write : kWordWrites) {
      const std::int16_t value = words[write.word];
      ReportRefusedWrite(write.select(iSysChannel, value), ModeWordText(write.word, value));
    }
  });
  if (!done) return;
  accept();
}

}  // namespace panel::dialogs
