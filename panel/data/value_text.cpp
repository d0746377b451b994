#include "data/value_text.h"

#include "link/number_text.h"

namespace panel::data {

namespace {

constexpr int kVoltDecimals = 3;
constexpr int kMeanDecimals = 1;
// Between the voltage and the count: " V", two blanks, the opening parenthesis.
constexpr const char* kVoltsThenCount = " V  (";
// Shown instead of a voltage when the digitizer type gives no scale.
constexpr const char* kNoVolts = "---";

}  // namespace

std::string VoltsText(double count, float fFullScale) {
  if (fFullScale == 0.0F) return kNoVolts;
  return FormatFixed(10.0 * count / fFullScale, kVoltDecimals);
}

std::string FormatCount(std::int16_t count, float fFullScale) {
  return VoltsText(count, fFullScale) + kVoltsThenCount + SignedIntText(count) + ")";
}

std::string FormatSpan(std::int32_t span, float fFullScale) {
  return VoltsText(span, fFullScale) + kVoltsThenCount + SignedIntText(span) + ")";
}

std::string FormatMean(float mean, float fFullScale) {
  return VoltsText(mean, fFullScale) + kVoltsThenCount + FormatFixed(mean, kMeanDecimals) + ")";
}

std::string HistoryTitle(std::int32_t samples) {
  return "Last " + SignedIntText(samples) + " samples";
}

}  // namespace panel::data
