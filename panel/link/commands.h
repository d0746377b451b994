// The panel's vocabulary of the 8100 ASCII command language. Each procedure builds one
// command text, runs one transaction on the link, reports a failure at once with
// ReportCommandError (error 28000 then unwinds to the caller; results stay as they were)
// and decodes the reply into the caller's variables. Channel commands act on the channel
// selected last with kx81SetChannel; the instrument keeps that selection.
//
// These are the panel's own procedures; some share a name with a KX81CAL function but send
// different texts (a blank before the channel number, the short number text of the gain).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "link/gpib_device.h"

namespace panel {

/// Flags and sample counts of the whole-system replies.
constexpr int kSlotCount = 128;
constexpr int kBlockSamples = 128;
/// The largest value table (table 1: 16 entries of 8 characters).
constexpr int kMaxTableEntries = 16;
/// True and False as the panel's flags hold them.
constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;

/// "B1": start a balance.
void kx81DoAbal(InstrumentLink& link);
/// "B2": start an auto-zero.
void kx81DoAzro(InstrumentLink& link);
/// "X?": the calibration attenuator setting.
void kx81GetAttenuator(InstrumentLink& link, float& sngAtten);
/// "I?": the current excitation.
void kx81GetExcI(InstrumentLink& link, float& sngExc);
/// "V?": the voltage excitation.
void kx81GetExcV(InstrumentLink& link, float& sngExc);
/// "F?": the filter frequency.
void kx81GetFilter(InstrumentLink& link, float& sngFreq);
/// "G?": the gain; a reply starting "*" means variable gain (bVariable = -1, else 0).
void kx81GetGain(InstrumentLink& link, float& sngGain, std::int16_t& bVariable);
/// "C2?": the input mode 0..8 (see kx81SetInputMode); -1 for any other reply.
void kx81GetInputMode(InstrumentLink& link, std::int16_t& iMode);
/// "Q56": the model number, 8 characters.
void kx81GetModelNumber(InstrumentLink& link, std::string& sModel);
/// "Q57": the serial number, 8 characters.
void kx81GetSerialNumber(InstrumentLink& link, std::string& sSerial);
/// "Q0": the system version, 12 characters.
void kx81GetSystemVersion(InstrumentLink& link, std::string& sVersion);
/// "C1D?": the operating-mode byte (0..255).
void kx81GetOpMode(InstrumentLink& link, std::int16_t& iOpMode);
/// "Q2" as a polled query: bInstalled(i) = -1 when slot i is present, else 0.
void kx81GetSystem(InstrumentLink& link, std::array<std::int16_t, kSlotCount>& bInstalled);
/// "Q5n": value table iTable (1..5: 16, 8, 10, 10, 5 entries) into sngTable; any other
/// iTable sends nothing. Error 9 after the query when sngTable is too short for the table.
void kx81GetTable(InstrumentLink& link, std::int16_t iTable, std::span<float> sngTable);
/// "R1D1": one sample, high byte first.
void kx81ReadData(InstrumentLink& link, std::int16_t& iSample);
/// "R1D128": a block of 128 samples, each high byte first.
void kx81ReadData128(InstrumentLink& link, std::array<std::int16_t, kBlockSamples>& iSamples);
/// "X" + four-decimal text: the calibration attenuator.
void kx81SetAttenuator(InstrumentLink& link, float sngAtten);
/// Auto-zero mode 0 internal, 1 external, 2 off; any other mode shows "iMode=" + number
/// under the title "kx81SetAzroMode" and sends nothing.
void kx81SetAzroMode(InstrumentLink& link, std::int16_t iMode);
/// "S" + signed integer text: selects the channel in slot iChannel.
void kx81SetChannel(InstrumentLink& link, std::int16_t iChannel);
/// "I" + short number text: current excitation.
void kx81SetExcI(InstrumentLink& link, float sngExc);
/// "V" + short number text: voltage excitation.
void kx81SetExcV(InstrumentLink& link, float sngExc);
/// "F" + whole-number text: filter frequency.
void kx81SetFilter(InstrumentLink& link, float sngFreq);
/// "G" (bVariable 0) or "G*" (variable gain) + short number text.
void kx81SetGain(InstrumentLink& link, float sngGain, std::int16_t bVariable);
/// Input mode 0..8: "C2TR", "C2VC", "C2R1", "C2R2", "C2S1", "C2S2", "C2MV", "C2MI", "C2MX";
/// -1 (and any other value) sends nothing.
void kx81SetInputMode(InstrumentLink& link, std::int16_t iMode);
/// One operating-mode switch iWhich 0..5 (A, B, Z, E, Y, S) on or off ("C1B1"); any other
/// iWhich shows "What are we doing here?!" and sends nothing.
void kx81SetOpMode2(InstrumentLink& link, std::int16_t iWhich, std::int16_t iOn);
/// Calibration resistor iWhich 0..3 ("C4R1", "C4R2", "C4S1", "C4S2"), with the short number
/// text of sngValue when it is not negative; any other iWhich sends nothing.
void kx81SetResistor(InstrumentLink& link, std::int16_t iWhich, float sngValue);
/// "G+" (bUp non-zero) or "G-": the next gain step.
void kx81TweakGain(InstrumentLink& link, std::int16_t bUp);

}  // namespace panel
