#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "link/errors.h"
#include "link/number_text.h"

namespace panel {

namespace {

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The longest leading decimal number of text (already without blanks): its end, and the
// decimal position of its first significant digit, so an out-of-range value can be told as
// too large or too small.
struct NumberExtent {
  std::size_t end = 0;
  long magnitude = 0;
};

std::size_t SkipDigits(const std::string& text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  return pos;
}

NumberExtent Measure(const std::string& text, std::size_t start) {
  NumberExtent extent;
  const std::size_t intEnd = SkipDigits(text, start);
  std::size_t pos = intEnd;
  std::size_t fracEnd = pos;
  if (pos < text.size() && text[pos] == '.') {
    fracEnd = SkipDigits(text, pos + 1);
  }
  const bool hasDigits = intEnd > start || fracEnd > pos + 1;
  if (!hasDigits) {
    return extent;
  }
  const std::string mantissa = text.substr(start, fracEnd - start);
  const std::size_t first = mantissa.find_first_not_of("0.");
  const std::size_t point = intEnd - start;
  if (first != std::string::npos) {
    extent.magnitude = first < point ? static_cast<long>(point - first) - 1
                                     : -static_cast<long>(first - point);
  }
  extent.end = fracEnd;
  if (fracEnd < text.size() && (text[fracEnd] == 'e' || text[fracEnd] == 'E')) {
    std::size_t expStart = fracEnd + 1;
    if (expStart < text.size() && (text[expStart] == '+' || text[expStart] == '-')) {
      ++expStart;
    }
    const std::size_t expEnd = SkipDigits(text, expStart);
    if (expEnd > expStart) {
      extent.end = expEnd;
      const bool negative = text[fracEnd + 1] == '-';
      // Only the sign of the sum matters; a long exponent stays far from zero.
      const std::string digits = text.substr(expStart, std::min<std::size_t>(expEnd - expStart, 6));
      extent.magnitude += (negative ? -1 : 1) * std::stol(digits);
    }
  }
  return extent;
}

}  // namespace

double NumberScan(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (!IsIgnored(c)) {
      compact += c;
    }
  }
  std::size_t start = 0;
  const bool negative = !compact.empty() && compact[0] == '-';
  if (!compact.empty() && (compact[0] == '-' || compact[0] == '+')) {
    start = 1;
  }
  const NumberExtent extent = Measure(compact, start);
  if (extent.end == 0) {
    return 0.0;
  }
  double value = 0.0;
  const auto result =
      std::from_chars(compact.data() + start, compact.data() + extent.end, value);
  if (result.ec == std::errc::result_out_of_range) {
    if (extent.magnitude > 0) {
      RaiseError(kErrOverflow);
    }
    value = 0.0;
  }
  return negative && value != 0.0 ? -value : value;
}

}  // namespace panel
