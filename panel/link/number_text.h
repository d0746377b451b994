// The panel's number texts: how numbers go into command texts and displays, and how a
// number is read back from an instrument reply. All are independent of the locale.
#pragma once

#include <string>
#include <string_view>

namespace panel {

/// Decimal digits, "-" before a negative number and one blank before any other (" 3", "-2").
std::string SignedIntText(long long value);
/// A single as the panel sends it: a blank or "-", then the shortest form with at most seven
/// significant digits, no trailing zeros, no point for whole numbers and no zero before the
/// point (" .5", " 10", "-1.5"); magnitudes below 0.0001 or from 1E+07 use an exponent
/// (" 1E-05", " 1.234568E+07").
std::string ShortNumberText(float value);
/// Rounded to four decimals, at least one digit before the point, "-" when negative, no
/// blank ("0.1000"); the same as FormatFixed(value, 4).
std::string FourDecimalText(double value);
/// Rounded to a whole number (halves to the even neighbour), "-" when negative, no blank.
std::string WholeNumberText(double value);
/// Fixed decimals with at least one digit before the point, rounded half away from zero,
/// "-" when negative (a value that rounds to zero shows no sign): the display patterns
/// "0.0000" (decimals 4), "0.000" (3) and "0.0" (1).
std::string FormatFixed(double value, int decimals);
/// A non-negative integer with at least `digits` digits, zeros in front ("00" and 0 give
/// "00"); "-" before a negative one.
std::string FormatZeroPadded(long long value, int digits);
/// Reads a number from a reply: blanks, tabs and linefeeds are ignored wherever they stand;
/// the longest leading run that forms a decimal number (sign, digits with at most one point,
/// exponent) is taken; 0 when the text does not begin with a number. A number too large
/// for a double raises error 6 (overflow); one too small gives 0.
double NumberScan(std::string_view text);
/// value as a single; error 6 (overflow) when it is outside the single range.
float ToSingle(double value);

}  // namespace panel
