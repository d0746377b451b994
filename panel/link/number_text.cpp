#include "link/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "link/errors.h"

namespace panel {

namespace {

// Long enough for any double in fixed notation with the precisions used here.
constexpr std::size_t kFixedBufferSize = 400;
// Digits beyond the rounding position that show a tie exactly: no double lies this close
// to a decimal tie without being one.
constexpr int kTieCheckDigits = 30;
constexpr int kShortSignificantDigits = 7;

std::string Fixed(double value, int decimals) {
  char buffer[kFixedBufferSize];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc{} ? std::string(buffer, result.ptr) : std::string("0");
}

// True when value lies exactly halfway between two numbers of `decimals` decimals.
bool IsDecimalTie(double value, int decimals) {
  const std::string exact = Fixed(value, decimals + kTieCheckDigits);
  const std::size_t point = exact.find('.');
  if (point == std::string::npos) {
    return false;
  }
  const std::size_t tie = point + 1 + static_cast<std::size_t>(decimals);
  return exact[tie] == '5' && exact.find_first_not_of('0', tie + 1) == std::string::npos;
}

// "-0.000" and "-0" carry no sign: a value that rounds to zero is zero.
std::string WithoutNegativeZero(std::string text) {
  if (!text.empty() && text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

}  // namespace

std::string SignedIntText(long long value) {
  return (value < 0 ? "" : " ") + std::to_string(value);
}

std::string ShortNumberText(float value) {
  if (value == 0.0F) {
    return " 0";
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::general, kShortSignificantDigits);
  std::string digits(buffer, result.ec == std::errc{} ? result.ptr : buffer);
  std::string text = value < 0 ? "-" : " ";
  if (value < 0) {
    digits.erase(0, 1);
  }
  if (digits.starts_with("0.")) {
    digits.erase(0, 1);
  }
  if (const std::size_t e = digits.find('e'); e != std::string::npos) {
    digits[e] = 'E';
  }
  return text + digits;
}

std::string FourDecimalText(double value) { return FormatFixed(value, 4); }

std::string WholeNumberText(double value) {
  // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
  return WithoutNegativeZero(Fixed(std::nearbyint(value) + 0.0, 0));
}

std::string FormatFixed(double value, int decimals) {
  if (std::isfinite(value) && IsDecimalTie(value, decimals)) {
    // Halves round away from zero: step off the tie by the smallest amount.
    value = std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
  }
  return WithoutNegativeZero(Fixed(value, decimals));
}

std::string FormatZeroPadded(long long value, int digits) {
  // The magnitude in unsigned arithmetic: negating LLONG_MIN itself would overflow.
  const auto bits = static_cast<unsigned long long>(value);
  std::string text = std::to_string(value < 0 ? 0ULL - bits : bits);
  if (static_cast<int>(text.size()) < digits) {
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  }
  return value < 0 ? "-" + text : text;
}

float ToSingle(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    RaiseError(kErrOverflow);
  }
  return static_cast<float>(value);
}

}  // namespace panel
