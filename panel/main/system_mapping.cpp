#include "main/system_mapping.h"

#include <span>

#include "link/commands.h"
#include "link/errors.h"
#include "link/gpib_device.h"
#include "link/library_bindings.h"
#include "link/reports.h"
#include "main/splash.h"
#include "ui/handler_guard.h"

namespace panel {

namespace {

/// EEPROM bytes whose value is a table's installed flag, in reading order.
struct TableByte {
  std::int16_t address;
  ParamTable AmpInfo::*table;
};
constexpr std::array<TableByte, 4> kTableBytes{{
    {kEeGainInstalled, &AmpInfo::Gain},
    {kEeFilterInstalled, &AmpInfo::Filter},
    {kEeExcVInstalled, &AmpInfo::ExcV},
    {kEeExcIInstalled, &AmpInfo::ExcI},
}};

/// EEPROM bytes whose low bits are option flags: bit k gives aCaps(firstCap + k).
struct CapsByte {
  std::int16_t address;
  int firstCap;
  int bits;
};
constexpr std::array<CapsByte, 4> kCapsBytes{{
    {kEeCaps8to15, 8, 8},
    {kEeCaps0to7, 0, 8},
    {kEeCapsXmon, kCapXmonV, 2},  // bit 0 Xmon V, bit 1 Xmon External V
    {kEeCapsXmonI, kCapXmonI, 1},
}};

/// The value tables of an amplifier: the table number the instrument knows and how the
/// present value is read.
struct TableQuery {
  std::int16_t number;
  ParamTable AmpInfo::*table;
  void (*present)(InstrumentLink& link, float& value);
};
void PresentGain(InstrumentLink& link, float& value) {
  std::int16_t bVariable = 0;
  kx81GetGain(link, value, bVariable);
}
constexpr std::array<TableQuery, 4> kTableQueries{{
    {1, &AmpInfo::Gain, PresentGain},
    {2, &AmpInfo::Filter, kx81GetFilter},
    {3, &AmpInfo::ExcV, kx81GetExcV},
    {4, &AmpInfo::ExcI, kx81GetExcI},
}};

std::int16_t ExcModeOf(std::int16_t iOpMode) {
  if ((iOpMode & kOpExcOn) == 0) return kExcOff;
  return (iOpMode & kOpExcCurrent) != 0 ? kExcCurrent : kExcVoltage;
}

// The operating mode carries the auto-zero mode the same way the mode choice writes it
// there: enable bit clear is off, whatever the external bit says; both bits is external.
std::int16_t AzroModeOf(std::int16_t iOpMode) {
  if ((iOpMode & kOpAzroEnabled) == 0) return kAzroDisabled;
  return (iOpMode & kOpExtAzro) != 0 ? kAzroExternal : kAzroInternal;
}

void ReadInstall(std::int16_t iSlot, AmpInfo& amp) {
  std::int16_t v = 0;
  for (const TableByte& t : kTableBytes) {
    lib::kx81RdEeByte(iSlot, t.address, v);
    (amp.*t.table).bInstalled = v;
  }
  for (const CapsByte& c : kCapsBytes) {
    lib::kx81RdEeByte(iSlot, c.address, v);
    for (int k = 0; k < c.bits; ++k) amp.aCaps[c.firstCap + k] = ((v >> k) & 1) != 0;
  }
}

}  // namespace

std::int16_t GoOnline(SystemModel& model) {
  std::int16_t iFindStatus = kFindFailed;
  ui::HandlerGuard("GoOnline").ReportShownToo().Run([&] {
    SplashMessage("Locating System");
    model.gSys.bOnline = BusFindListener(model.gSys.Link.Gpib, iFindStatus) == 1;
  });
  return iFindStatus;
}

void MapChannel(SystemModel& model, int i) {
  ui::HandlerGuard("MapChannel").ReportShownToo().Run([&] {
    const ChannelInfo& ch = model.aChannel.at(static_cast<std::size_t>(i));
    kx81SetChannel(model.gSys.Link, ch.iSlot);
    if (!IsAmplifier(ch.iCommandSet)) return;
    AmpInfo& amp = model.AmpOfChannel(ch);
    if (ch.iCommandSet == kCommandSetOldStyle) {
      SetDefaultInstall(amp);
    } else {
      GetInstall(ch.iSlot, amp);
    }
    MapAmp(model, amp);
  });
}

void GetInstall(std::int16_t iSlot, AmpInfo& amp) {
  ui::HandlerGuard("GetInstall").ReportShownToo().Run([&] {
    ReadInstall(iSlot, amp);
    UpdateModeList(amp);
    UpdateAzroList(amp);
  });
}

void MapAmp(SystemModel& model, AmpInfo& amp) {
  ui::HandlerGuard("MapAmp").Run([&] {
    kx81GetInputMode(model.gSys.Link, amp.iInputMode);
    kx81GetOpMode(model.gSys.Link, amp.iOpMode);
    amp.iExcMode = ExcModeOf(amp.iOpMode);
    amp.iAzroMode = AzroModeOf(amp.iOpMode);
    for (const TableQuery& q : kTableQueries) {
      ParamTable& table = amp.*q.table;
      if (table.bInstalled == 0) continue;
      kx81GetTable(model.gSys.Link, q.number, std::span<float>(table.aValues));
      q.present(model.gSys.Link, table.fValue);
      CountTable(table);
      FindTableIndex(table);
    }
    if (amp.ExcV.bInstalled == 0 && amp.ExcI.bInstalled == 0) amp.iExcMode = kExcOff;
    amp.bMapped = true;
  });
}

}  // namespace panel
