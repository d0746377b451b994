#include "main/display_text.h"

#include <array>
#include <string_view>

#include "link/number_text.h"
#include "model/system_model.h"

namespace panel {

namespace {

constexpr std::array<std::string_view, 9> kInputModeTexts{
    "Transducer", "Vcal",   "Rcal 1", "Rcal 2",         "Shunt 1",
    "Shunt 2",    "Xmon V", "Xmon I", "Xmon External V"};
constexpr std::array<std::string_view, 3> kAzroModeTexts{"Int Azro", "Ext Azro", "Disabled"};

/// Counts per 10 V: 12-bit converters span +-2048, the 16-bit ones +-32767 here.
struct FullScale {
  int digType;
  int counts;
};
constexpr std::array<FullScale, 4> kFullScales{{{0, 2048}, {1, 2048}, {2, 32767}, {4, 32767}}};
constexpr double kFullScaleVolts = 10.0;

template <std::size_t N>
std::string CodeText(const std::array<std::string_view, N>& texts, int code) {
  if (code >= 0 && static_cast<std::size_t>(code) < N) {
    return std::string(texts[static_cast<std::size_t>(code)]);
  }
  return "unknown " + SignedIntText(code);
}

}  // namespace

std::string InputModeText(int iMode) { return CodeText(kInputModeTexts, iMode); }

std::string AzroModeText(int iMode) { return CodeText(kAzroModeTexts, iMode); }

std::string SerialNumberCaption(const std::string& sSerialNumber) {
  return "S/N: " + sSerialNumber;
}

std::string ModelNumberCaption(const std::string& sModelNumber) {
  return "Model: " + sModelNumber;
}

std::string CommandSetCaption(int iCommandSet) {
  return "CS: " + std::string(CommandSetText(iCommandSet)) + " (" + SignedIntText(iCommandSet) +
         ")";
}

std::string DigTypeCaption(int iDigType) {
  return "Digitizer: " + std::string(DigTypeText(iDigType)) + " (" + SignedIntText(iDigType) +
         ")";
}

std::string ValueText(float value) { return ShortNumberText(value); }

int ReadingFullScale(int iDigType) {
  for (const FullScale& f : kFullScales) {
    if (f.digType == iDigType) return f.counts;
  }
  return 0;
}

std::string ReadingCaption(std::int16_t v, int iDigType) {
  const int counts = ReadingFullScale(iDigType);
  if (counts == 0) return "ReadData";
  const double volts = static_cast<double>(v) * kFullScaleVolts / counts;
  return FormatFixed(volts, 4) + " V  (" + SignedIntText(v) + ")";
}

}  // namespace panel
