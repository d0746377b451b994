// Filling the system model from the instrument: locating it on the bus, and for each mapped
// channel its options (EEPROM option bytes through KX81CAL), value tables and present
// settings. Every failure has been shown when these return; they trap and report as the
// operator expects and let the mapping go on with the next channel.
#pragma once

#include <array>
#include <cstdint>

#include "model/system_model.h"

namespace panel {

/// Calibration EEPROM addresses of an amplifier's option bytes.
inline constexpr std::int16_t kEeGainInstalled = 0xC4;
inline constexpr std::int16_t kEeFilterInstalled = 0x114;
inline constexpr std::int16_t kEeExcVInstalled = 0x18C;
inline constexpr std::int16_t kEeExcIInstalled = 0x1D8;
inline constexpr std::int16_t kEeCaps8to15 = 0x139;
inline constexpr std::int16_t kEeCaps0to7 = 0x13A;
inline constexpr std::int16_t kEeCapsXmon = 0x1E5;
inline constexpr std::int16_t kEeCapsXmonI = 0x1F1;

/// Shows "Locating System" and sets gSys.bOnline from a listener search at the address;
/// returns the search's status (kFindOk, kFindNoListener, ...), whose driver error stays in
/// gSys.Link.Gpib.iberr.
std::int16_t GoOnline(SystemModel& model);
/// Selects channel i on the instrument and maps its amplifier, if it is one.
void MapChannel(SystemModel& model, int i);
/// Reads the option bytes of the amplifier in iSlot into amp and rebuilds its mode lists.
void GetInstall(std::int16_t iSlot, AmpInfo& amp);
/// Reads the present settings and the installed value tables of the selected channel; marks
/// the amplifier mapped once all of them have been read.
void MapAmp(SystemModel& model, AmpInfo& amp);

}  // namespace panel
