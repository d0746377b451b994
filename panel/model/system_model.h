// The panel's model of the 8100 system: the system record, one entry per mapped channel and
// one per amplifier with its value tables, filled by the mapping and read by the windows it
// is handed to.
// Also the card-kind and digitizer tables and the plain functions that maintain a table's
// valid part and an amplifier's offered input and auto-zero modes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/gpib_device.h"

namespace panel {

/// One value table of an amplifier as the instrument returns it (gain, filter, excitation).
struct ParamTable {
  static constexpr int kSize = 16;
  std::int16_t iCurIndex = 0;            // index of fValue in aValues; -1 when not in the table
  float fValue = 0.0F;                   // the present value
  std::array<float, kSize> aValues{};    // valid entries ascend, filler entries follow
  std::int16_t iLast = 0;                // index of the last valid entry
  std::int16_t bInstalled = 0;           // non-zero when the parameter exists on the amplifier
};

/// Operating-mode bits of an amplifier (the instrument's "C1D?" reply).
inline constexpr std::int16_t kOpAzroEnabled = 0x01;
inline constexpr std::int16_t kOpBalance = 0x02;
inline constexpr std::int16_t kOpZcal = 0x04;
inline constexpr std::int16_t kOpExcOn = 0x08;
inline constexpr std::int16_t kOpExtAzro = 0x10;
inline constexpr std::int16_t kOpExcCurrent = 0x20;
inline constexpr std::int16_t kOpRemoteSense = 0x40;

/// Excitation kinds (AmpInfo::iExcMode).
inline constexpr std::int16_t kExcVoltage = 0;
inline constexpr std::int16_t kExcCurrent = 1;
inline constexpr std::int16_t kExcOff = 2;

/// Input modes (AmpInfo::iInputMode); -1 marks an unused entry of aModeList.
inline constexpr std::int16_t kModeTransducer = 0;
inline constexpr std::int16_t kModeVcal = 1;
inline constexpr std::int16_t kModeRcal1 = 2;
inline constexpr std::int16_t kModeRcal2 = 3;
inline constexpr std::int16_t kModeShunt1 = 4;
inline constexpr std::int16_t kModeShunt2 = 5;
inline constexpr std::int16_t kModeXmonV = 6;
inline constexpr std::int16_t kModeXmonI = 7;
inline constexpr std::int16_t kModeXmonExtV = 8;
inline constexpr std::int16_t kNoMode = -1;

/// Auto-zero modes (AmpInfo::iAzroMode).
inline constexpr std::int16_t kAzroInternal = 0;
inline constexpr std::int16_t kAzroExternal = 1;
inline constexpr std::int16_t kAzroDisabled = 2;

/// Option flags (indexes of AmpInfo::aCaps).
inline constexpr int kCapBalance = 0;
inline constexpr int kCapIntAzro = 1;
inline constexpr int kCapExtAzro = 2;
inline constexpr int kCapZcal = 3;
inline constexpr int kCapRemoteSense = 4;
inline constexpr int kCapVcal = 5;  // also the attenuator dialog
inline constexpr int kCapRcal1 = 8;
inline constexpr int kCapRcal2 = 9;
inline constexpr int kCapShunt1 = 10;
inline constexpr int kCapShunt2 = 11;
inline constexpr int kCapXmonV = 16;
inline constexpr int kCapXmonExtV = 17;
inline constexpr int kCapXmonI = 18;
inline constexpr int kCapCount = 25;  // 19..24 carry no option

/// An offered-mode list that offers nothing: every entry is the -1 that ends a list.
template <std::size_t N>
constexpr std::array<std::int16_t, N> NoModesOffered() {
  std::array<std::int16_t, N> list{};
  list.fill(kNoMode);
  return list;
}

/// One amplifier channel: its value tables, present settings and installed options.
/// A fresh entry offers no input or auto-zero mode until its options have been read, so an
/// option read that fails leaves lists that show nothing instead of made-up modes.
struct AmpInfo {
  static constexpr int kModeListSize = 9;
  static constexpr int kAzroListSize = 3;
  ParamTable Gain;    // table 1
  ParamTable Filter;  // table 2
  ParamTable ExcV;    // table 3
  ParamTable ExcI;    // table 4
  std::int16_t iExcMode = 0;
  std::int16_t iOpMode = 0;
  std::int16_t iInputMode = 0;
  std::array<std::int16_t, kModeListSize> aModeList = NoModesOffered<kModeListSize>();  // packed
  std::array<bool, kCapCount> aCaps{};
  std::int16_t iAzroMode = 0;
  std::array<std::int16_t, kAzroListSize> aAzroList = NoModesOffered<kAzroListSize>();  // packed
  bool bMapped = false;  // its settings and tables have all been read; until then none is shown
};

/// A card kind or digitizer type that has not been read: shown as unknown.
inline constexpr std::int16_t kNotRead = -1;

/// One mapped channel (slot) of the rack. An entry starts as an unknown card with no
/// amplifier, so one whose identity was never read acts as none.
struct ChannelInfo {
  std::int16_t iSlot = 0;
  std::int16_t iAmp = -1;  // index into aAmp; -1 for a card that is not an amplifier
  std::string sSerialNumber;
  std::string sModelNumber;
  std::int16_t iCommandSet = kNotRead;  // card kind
  std::int16_t iDigType = kNotRead;     // digitizer type
};

/// The system as a whole.
struct PanelSystem {
  std::int16_t iCurChannel = -1;  // index into aChannel of the selected channel; -1 = none
  InstrumentLink Link;            // the instrument's GPIB link
  bool bBusy = false;             // the panel itself is changing controls
  bool bOnline = false;           // the instrument answered when last located
};

/// The panel's model of the system: the system record, the channel table and the amplifier
/// table, under the names the system documents. The program owns one for its whole run and
/// hands it to each window that reads or changes it; only a successful mapping rebuilds the
/// tables.
struct SystemModel {
  PanelSystem gSys;
  std::vector<ChannelInfo> aChannel;
  std::vector<AmpInfo> aAmp;

  /// The channel selected in the main window (aChannel(gSys.iCurChannel)); null when none.
  ChannelInfo* CurrentChannel();
  /// The selected channel's amplifier; null when no channel is selected or it is no amplifier.
  AmpInfo* CurrentAmp();
  /// aChannel(gSys.iCurChannel); raises error 9 (subscript out of range) when none is selected.
  ChannelInfo& SelectedChannel();
  /// aAmp(channel.iAmp); raises error 9 when the channel has no entry there.
  AmpInfo& AmpOfChannel(const ChannelInfo& channel);
};

/// Card kinds (ChannelInfo::iCommandSet).
struct CommandSetInfo {
  std::int16_t code;
  std::string_view text;
  bool amplifier;
};
inline constexpr std::array<CommandSetInfo, 6> kCommandSets{{
    {0, "8120/8130, old style", true},
    {1, "8120/8130", true},
    {2, "8110", true},
    {3, "8140 (digital i/o)", false},
    {4, "8145 (waveform)", false},
    {5, "8112", true},
}};
/// The command-set old-style amplifiers report; their options are not read from the EEPROM.
inline constexpr std::int16_t kCommandSetOldStyle = 0;
/// The two card kinds that are known not to be amplifiers (their channels get iAmp -1).
inline constexpr std::int16_t kCommandSetDigitalIo = 3;
inline constexpr std::int16_t kCommandSetWaveform = 4;

/// Digitizer types (ChannelInfo::iDigType) that have a name.
struct DigTypeInfo {
  std::int16_t code;
  std::string_view text;
};
inline constexpr std::array<DigTypeInfo, 5> kDigTypes{{
    {0, "12-bit, right"},
    {1, "channel ctrl"},
    {2, "16-bit"},
    {3, "8140/8145"},
    {4, "12-bit, left"},
}};

/// True for the command sets of amplifier channels (0, 1, 2, 5).
bool IsAmplifier(int commandSet);
/// The name of a command set; "unknown" for a code without one.
std::string_view CommandSetText(int commandSet);
/// The name of a digitizer type; " - unknown" (leading space and dash) for other codes.
std::string_view DigTypeText(int digType);

/// Sets tbl.iLast to the end of the table's ascending prefix.
void CountTable(ParamTable& tbl);
/// Sets tbl.iCurIndex to the last entry up to iLast equal to fValue, -1 when none.
void FindTableIndex(ParamTable& tbl);
/// Stores iMode at position iIndex of the input-mode list, then advances iIndex.
void AddToModeList(AmpInfo& amp, std::int16_t iMode, std::int16_t& iIndex);
/// Stores iMode at position iIndex of the auto-zero list, then advances iIndex.
void AddToAzroList(AmpInfo& amp, std::int16_t iMode, std::int16_t& iIndex);
/// Rebuilds aModeList from aCaps: Transducer always, then each installed mode.
void UpdateModeList(AmpInfo& amp);
/// Rebuilds aAzroList from aCaps; "disabled" only when some auto-zero is installed.
void UpdateAzroList(AmpInfo& amp);
/// The options of an old-style amplifier, which has no option bytes in its EEPROM.
void SetDefaultInstall(AmpInfo& amp);

}  // namespace panel
