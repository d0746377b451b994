// The texts of the main window's channel display: identity captions, input-mode and
// auto-zero names, table values and the reading shown in the "Read data" caption.
#pragma once

#include <cstdint>
#include <string>

namespace panel {

/// "Transducer", "Vcal", ... "Xmon External V"; "unknown " + number text for other codes.
std::string InputModeText(int iMode);
/// "Int Azro", "Ext Azro", "Disabled"; "unknown " + number text for other codes.
std::string AzroModeText(int iMode);
/// "S/N: " + the serial number.
std::string SerialNumberCaption(const std::string& sSerialNumber);
/// "Model: " + the model number.
std::string ModelNumberCaption(const std::string& sModelNumber);
/// "CS: " + command-set name + " (" + number text + ")", e.g. "CS: 8120/8130 ( 1)".
std::string CommandSetCaption(int iCommandSet);
/// "Digitizer: " + digitizer name + " (" + number text + ")".
std::string DigTypeCaption(int iDigType);
/// A table value or gain in the sign-position form (" 5", " .5", "-1").
std::string ValueText(float value);
/// The main window's full scale of a digitizer type in counts; 0 when the type has none.
int ReadingFullScale(int iDigType);
/// The caption of "Read data" for a reading v: volts "0.0000" + " V  (" + count + ")";
/// "ReadData" for a digitizer type without a full scale.
std::string ReadingCaption(std::int16_t v, int iDigType);

}  // namespace panel
