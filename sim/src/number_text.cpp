#include "number_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Length of the leading decimal number of s (0 when there is none).
std::size_t NumberLength(std::string_view s, bool allowFraction) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (allowFraction && i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (allowFraction && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < s.size() && IsDigit(s[j])) ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  return i;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  // Command texts are short; a longer run of digits is not a number this instrument takes.
  if (text.empty() || text.size() > 32 || NumberLength(text, true) != text.size()) return {};
  const std::string copy(text);
  const double v = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(v)) return {};
  return v;
}

std::optional<long> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.size() > 9 || NumberLength(text, false) != text.size()) return {};
  const std::string copy(text);
  return std::strtol(copy.c_str(), nullptr, 10);
}

std::string NumberField(double value, int width, char marker) {
  const char sign = value < 0 ? '-' : marker;
  const double magnitude = std::fabs(value);
  char digits[64];
  for (int decimals = 4; decimals >= 0; --decimals) {
    const int n = std::snprintf(digits, sizeof digits, "%.*f", decimals, magnitude);
    if (n > 0 && n < width) {
      std::string field(1, sign);
      field += digits;
      return FixedText(field, static_cast<std::size_t>(width));
    }
  }
  return std::string(static_cast<std::size_t>(width), '9');
}

std::string FixedText(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

}  // namespace sim
