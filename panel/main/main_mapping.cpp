// MapSystem: locate the system, list its channels and map each one, behind the splash
// window. The tables are rebuilt only when the system answers with at least one channel.
#include <QLabel>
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
#include "main/mapping_status.h"
#include "main/splash.h"
#include "main/system_mapping.h"
#include "ui/handler_guard.h"

namespace panel {

namespace {

void SplashShowTrapped() {
  ui::HandlerGuard("SplashShow").ReportShownToo().Run([&] {
    SplashShow();
  });
}

void SplashRemoveTrapped() {
  ui::HandlerGuard("SplashRemove").ReportShownToo().Run([&] {
    SplashRemove();
  });
}

}  // namespace

void frmPanel81::MapSystem() {
  const EventScope mapping(iEvents_);
  mapping_ = MappingOutcome{};
  const bool show = LocateAndMap();
  ShowMappingStatus();
  if (!show) return;
  // Line 0 shows the first channel; with no line, the display finds no selection.
  if (lstChannel->count() > 0 && SelectedLine(*lstChannel) != 0) {
    SelectLine(*lstChannel, 0);
  } else {
    lstChannel_Click();
  }
}

// Locates the system and maps it, behind the splash window; false when the window is not to
// show a channel afterwards. A system that lists no channel leaves the window as it was. A
// mapping that stops on a failure has read no channel's settings: the list keeps only the
// cards whose identity was read, and no channel is selected, so nothing acts on one.
bool frmPanel81::LocateAndMap() {
  bool show = false;
  const bool done = ui::HandlerGuard("MapSystem").OnError([this] { mapping_.failure = CurrentFailureText(); }).Run([&] {
    std::array<std::int16_t, kSlotCount> aPresent{};
    SplashShowTrapped();
    mapping_.iFindStatus = GoOnline(model_);
    mapping_.iberr = model_.gSys.Link.Gpib.iberr;
    mapping_.bOnline = model_.gSys.bOnline;
    mapping_.bKeptList = !model_.gSys.bOnline && lstChannel->count() > 0;
    bool enable = false;
    if (model_.gSys.bOnline) {
      ClearList(*lstChannel);
      SplashMessage("Mapping System");
      kx81GetSystem(model_.gSys.Link, aPresent);
      mapping_.iChannels = static_cast<int>(std::ranges::count_if(aPresent, [](std::int16_t p) { return p != 0; }));
      if (mapping_.iChannels == 0) {
        SplashRemoveTrapped();
        return;
      }
      MapSlots(aPresent);
      for (std::size_t i = 0; i < model_.aChannel.size(); ++i) {
        SplashMessage(QString::fromStdString("Mapping channel " + SignedIntText(model_.aChannel[i].iSlot)));
        MapChannel(model_, static_cast<int>(i));
      }
      enable = true;
    }
    EnableControls(enable);
    SplashRemoveTrapped();
    show = true;
  });
  if (!done) {
    SplashRemoveTrapped();
    ShowNoChannel();
  }
  return show;
}

// Lists the present slots and reads each one's identity and card kind; amplifiers get the
// next entry of the amplifier table. A card is listed once its identity has been read, so
// every line has its entry and a card the mapping stopped at is not listed. The old
// selection's index means nothing in the new table: no channel is selected until the mapping
// selects one.
void frmPanel81::MapSlots(const std::array<std::int16_t, kSlotCount>& aPresent) {
  model_.aChannel.clear();
  model_.aAmp.clear();
  model_.gSys.iCurChannel = -1;
  for (std::int16_t slot = 0; slot < kSlotCount; ++slot) {
    if (aPresent[static_cast<std::size_t>(slot)] == 0) continue;
    mapping_.iSlot = slot;
    ChannelInfo ch;
    ch.iSlot = slot;
    kx81SetChannel(model_.gSys.Link, slot);
    kx81GetSerialNumber(model_.gSys.Link, ch.sSerialNumber);
    kx81GetModelNumber(model_.gSys.Link, ch.sModelNumber);
    lib::kx81RdCommandSet(slot, ch.iCommandSet);
    lib::kx81RdDigType(slot, ch.iDigType);
    if (IsAmplifier(ch.iCommandSet)) {
      ch.iAmp = static_cast<std::int16_t>(model_.aAmp.size());
      model_.aAmp.emplace_back();
    }
    model_.aChannel.push_back(ch);
    lstChannel->addItem(QString::fromStdString(SignedIntText(slot)));
  }
  mapping_.iSlot = -1;
}

void frmPanel81::ShowMappingStatus() {
  if (mapping_.failure.empty() && mapping_.bOnline && mapping_.iChannels > 0) {
    for (const ChannelInfo& ch : model_.aChannel) {
      if (IsAmplifier(ch.iCommandSet) && !model_.AmpOfChannel(ch).bMapped) mapping_.incomplete.push_back(ch.iSlot);
    }
  }
  const LinkTarget target = CurrentLinkTarget(model_.gSys.Link.Gpib.ud, model_.gSys.Link.Gpib.iAddr);
  lblStatus->setText(QString::fromStdString(StatusLine(target, mapping_)));
}

}  // namespace panel
