// Texts of the Read Data window's statistics: counts shown with their voltage on the ±10 V
// scale, and the title of the history column.
#pragma once

#include <cstdint>
#include <string>

namespace panel::data {

/// Volts of a count on the scale whose full-scale count is fFullScale (10 V at full scale),
/// as "0.000"; "---" when no full scale is known.
std::string VoltsText(double count, float fFullScale);

/// "5.000 V  ( 1024)": volts, two blanks, the count as signed integer text in parentheses.
std::string FormatCount(std::int16_t count, float fFullScale);
/// The same for a span of counts.
std::string FormatSpan(std::int32_t span, float fFullScale);
/// The same for a mean count, shown with one decimal and no blank ("5.000 V  (1024.0)").
std::string FormatMean(float mean, float fFullScale);

/// "Last " + signed integer text of samples + " samples" (so "Last  100 samples").
std::string HistoryTitle(std::int32_t samples);

}  // namespace panel::data
