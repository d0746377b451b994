// Number texts of the 8100 command language: the numbers the instrument accepts in commands
// and the fixed-width fields it answers with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

/// A decimal number filling the whole text apart from blanks around it: optional sign,
/// digits with at most one decimal point (".5" and "5." too), optional exponent.
std::optional<double> ParseNumber(std::string_view text);
/// A whole number in the same way (no point, no exponent).
std::optional<long> ParseInteger(std::string_view text);
/// A field of exactly `width` characters: the marker (blank, or '*' for a variable gain) or
/// "-" for a negative value, then the magnitude with as many of four decimals as fit,
/// padded with blanks on the right.
std::string NumberField(double value, int width, char marker = ' ');
/// The text cut or padded with blanks to exactly `width` characters.
std::string FixedText(std::string_view text, std::size_t width);

}  // namespace sim
