#include "adc_reading.h"

#include <array>

#include "link/number_text.h"

namespace panel::dialogs {

namespace {

struct DigitizerScale {
  std::int16_t digType;
  double fullScale;
};

constexpr std::array<DigitizerScale, 4> kScales{{{0, 2048.0}, {1, 2048.0}, {2, 32767.0}, {4, 32767.0}}};

constexpr double kFullScaleVolts = 10.0;
constexpr int kVoltDecimals = 4;

}  // namespace

std::string AdcReadingText(std::int16_t digType, std::int16_t count) {
  for (const DigitizerScale& scale : kScales) {
    if (scale.digType == digType) {
      return FormatFixed(kFullScaleVolts * count / scale.fullScale, kVoltDecimals) + " V  (" +
             SignedIntText(count) + ")";
    }
  }
  return "unknown DigType";
}

}  // namespace panel::dialogs
