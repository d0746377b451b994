#include "model/system_model.h"

#include <algorithm>

#include "link/errors.h"
#include "link/number_text.h"
#include "link/reports.h"

namespace panel {

namespace {

/// The option flag that offers each input mode after Transducer, in list order.
struct ModeOption {
  int cap;
  std::int16_t mode;
};
constexpr std::array<ModeOption, 8> kModeOptions{{
    {kCapVcal, kModeVcal},
    {kCapRcal1, kModeRcal1},
    {kCapRcal2, kModeRcal2},
    {kCapShunt1, kModeShunt1},
    {kCapShunt2, kModeShunt2},
    {kCapXmonV, kModeXmonV},
    {kCapXmonI, kModeXmonI},
    {kCapXmonExtV, kModeXmonExtV},
}};

/// Option flags that an old-style amplifier does not have.
constexpr std::array<int, 6> kOldStyleMissing{6, 7, 12, 13, 14, 15};
constexpr int kOldStyleLastCap = kCapXmonI;

template <std::size_t N>
void StoreInList(std::array<std::int16_t, N>& list, std::string_view who, std::int16_t iMode,
                 std::int16_t& iIndex) {
  try {
    if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= N) {
      RaiseError(kErrSubscriptOutOfRange);
    }
    list[static_cast<std::size_t>(iIndex)] = iMode;
    ++iIndex;
  } catch (...) {
    ReportRuntimeError(who, "iMode=" + SignedIntText(iMode) + " iIndex=" + SignedIntText(iIndex));
  }
}

template <std::size_t N>
void FillFrom(std::array<std::int16_t, N>& list, std::int16_t from) {
  for (std::size_t i = static_cast<std::size_t>(std::max<std::int16_t>(from, 0)); i < N; ++i) {
    list[i] = kNoMode;
  }
}

}  // namespace

ChannelInfo* SystemModel::CurrentChannel() {
  if (gSys.iCurChannel < 0 || static_cast<std::size_t>(gSys.iCurChannel) >= aChannel.size()) {
    return nullptr;
  }
  return &aChannel[static_cast<std::size_t>(gSys.iCurChannel)];
}

AmpInfo* SystemModel::CurrentAmp() {
  ChannelInfo* ch = CurrentChannel();
  if (ch == nullptr || !IsAmplifier(ch->iCommandSet) || ch->iAmp < 0 ||
      static_cast<std::size_t>(ch->iAmp) >= aAmp.size()) {
    return nullptr;
  }
  return &aAmp[static_cast<std::size_t>(ch->iAmp)];
}

ChannelInfo& SystemModel::SelectedChannel() {
  ChannelInfo* ch = CurrentChannel();
  if (ch == nullptr) RaiseError(kErrSubscriptOutOfRange);
  return *ch;
}

AmpInfo& SystemModel::AmpOfChannel(const ChannelInfo& channel) {
  if (channel.iAmp < 0 || static_cast<std::size_t>(channel.iAmp) >= aAmp.size()) {
    RaiseError(kErrSubscriptOutOfRange);
  }
  return aAmp[static_cast<std::size_t>(channel.iAmp)];
}

bool IsAmplifier(int commandSet) {
  return std::ranges::any_of(kCommandSets, [commandSet](const CommandSetInfo& c) {
    return c.code == commandSet && c.amplifier;
  });
}

std::string_view CommandSetText(int commandSet) {
  for (const CommandSetInfo& c : kCommandSets) {
    if (c.code == commandSet) return c.text;
  }
  return "unknown";
}

std::string_view DigTypeText(int digType) {
  for (const DigTypeInfo& d : kDigTypes) {
    if (d.code == digType) return d.text;
  }
  return " - unknown";
}

void CountTable(ParamTable& tbl) {
  int i = 1;
  while (i < ParamTable::kSize && tbl.aValues[i] > tbl.aValues[i - 1]) {
    ++i;
    if (i == ParamTable::kSize - 1) {
      // Entries 0..14 ascend: the whole table counts, entry 15 is not compared.
      tbl.iLast = ParamTable::kSize - 1;
      return;
    }
  }
  tbl.iLast = static_cast<std::int16_t>(i - 1);
}

void FindTableIndex(ParamTable& tbl) {
  const int n = std::min<int>(ParamTable::kSize - 1, tbl.iLast);
  tbl.iCurIndex = -1;
  for (int i = 0; i <= n; ++i) {
    if (tbl.aValues[i] == tbl.fValue) tbl.iCurIndex = static_cast<std::int16_t>(i);
  }
}

void AddToModeList(AmpInfo& amp, std::int16_t iMode, std::int16_t& iIndex) {
  StoreInList(amp.aModeList, "AddToModeList", iMode, iIndex);
}

void AddToAzroList(AmpInfo& amp, std::int16_t iMode, std::int16_t& iIndex) {
  StoreInList(amp.aAzroList, "AddToAzroList", iMode, iIndex);
}

void UpdateModeList(AmpInfo& amp) {
  std::int16_t p = 0;
  AddToModeList(amp, kModeTransducer, p);
  for (const ModeOption& o : kModeOptions) {
    if (amp.aCaps[o.cap]) AddToModeList(amp, o.mode, p);
  }
  FillFrom(amp.aModeList, p);
}

void UpdateAzroList(AmpInfo& amp) {
  std::int16_t p = 0;
  if (amp.aCaps[kCapIntAzro]) AddToAzroList(amp, kAzroInternal, p);
  if (amp.aCaps[kCapExtAzro]) AddToAzroList(amp, kAzroExternal, p);
  if (p > 0) AddToAzroList(amp, kAzroDisabled, p);
  FillFrom(amp.aAzroList, p);
}

void SetDefaultInstall(AmpInfo& amp) {
  for (ParamTable* t : {&amp.Gain, &amp.Filter, &amp.ExcV, &amp.ExcI}) t->bInstalled = 1;
  for (int i = 0; i <= kOldStyleLastCap; ++i) amp.aCaps[i] = true;
  for (int i : kOldStyleMissing) amp.aCaps[i] = false;
  UpdateModeList(amp);
  UpdateAzroList(amp);
}

}  // namespace panel
