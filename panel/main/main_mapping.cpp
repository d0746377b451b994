// MapSystem: locate the system, list its channels and map each one, behind the splash
// window. The tables are rebuilt only when the system answers with at least one channel.
#include <QListWidget>
#include <algorithm>

#include "link/commands.h"
#include "link/errors.h"
#include "link/library_bindings.h"
#include "link/number_text.h"
#include "link/reports.h"
#include "main/frm_panel81.h"
#include "main/handler_support.h"
#include "main/list_click.h"
#include "main/splash.h"
#include "main/system_mapping.h"

namespace panel {

namespace {

void SplashShowTrapped() {
  try {
    SplashShow();
  } catch (...) {
    ReportRuntimeError("SplashShow", "");
  }
}

void SplashRemoveTrapped() {
  try {
    SplashRemove();
  } catch (...) {
    ReportRuntimeError("SplashRemove", "");
  }
}

}  // namespace

void frmPanel81::MapSystem() {
  const EventScope mapping(iEvents_);
  try {
    std::array<std::int16_t, kSlotCount> aPresent{};
    SplashShowTrapped();
    GoOnline();
    bool enable = false;
    if (gSys.bOnline) {
      ClearList(*lstChannel);
      SplashMessage("Mapping System");
      kx81GetSystem(gSys.Link, aPresent);
      const auto channels = std::ranges::count_if(aPresent, [](std::int16_t p) { return p != 0; });
      if (channels == 0) {
        SplashRemoveTrapped();
        return;
      }
      MapSlots(aPresent, static_cast<int>(channels));
      for (std::size_t i = 0; i < aChannel.size(); ++i) {
        SplashMessage(QString::fromStdString("Mapping channel " + SignedIntText(aChannel[i].iSlot)));
        MapChannel(static_cast<int>(i));
      }
      enable = true;
    }
    EnableControls(enable);
    SplashRemoveTrapped();
  } catch (...) {
    if (CurrentErrorNumber() != kErrAlreadyShown) ReportRuntimeError("MapSystem", "");
    SplashRemoveTrapped();
    return;
  }
  // Line 0 shows the first channel; with no line, the display finds no selection.
  if (lstChannel->count() > 0 && SelectedLine(*lstChannel) != 0) {
    SelectLine(*lstChannel, 0);
  } else {
    lstChannel_Click();
  }
}

// Lists the present slots and reads each one's identity and card kind; amplifiers get the
// next entry of the amplifier table. The old selection's index means nothing in the new
// table, so no channel is selected until the mapping selects one (a mapping that fails on
// the way leaves none).
void frmPanel81::MapSlots(const std::array<std::int16_t, kSlotCount>& aPresent, int channels) {
  aChannel.assign(static_cast<std::size_t>(channels), ChannelInfo{});
  gSys.iCurChannel = -1;
  std::size_t k = 0;
  std::int16_t n = 0;
  for (std::int16_t slot = 0; slot < kSlotCount; ++slot) {
    if (aPresent[static_cast<std::size_t>(slot)] == 0) continue;
    lstChannel->addItem(QString::fromStdString(SignedIntText(slot)));
    ChannelInfo& ch = aChannel[k];
    ch.iSlot = slot;
    kx81SetChannel(gSys.Link, slot);
    kx81GetSerialNumber(gSys.Link, ch.sSerialNumber);
    kx81GetModelNumber(gSys.Link, ch.sModelNumber);
    lib::kx81RdCommandSet(slot, ch.iCommandSet);
    lib::kx81RdDigType(slot, ch.iDigType);
    if (IsAmplifier(ch.iCommandSet)) {
      ch.iAmp = n++;
    } else if (ch.iCommandSet == kCommandSetDigitalIo || ch.iCommandSet == kCommandSetWaveform) {
      ch.iAmp = -1;
    }
    ++k;
  }
  if (n > 0) aAmp.assign(static_cast<std::size_t>(n), AmpInfo{});
}

}  // namespace panel
