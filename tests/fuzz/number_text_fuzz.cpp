// The panel's number texts and its reply scanner: any reply text through NumberScan, and any
// value through every formatter. A text must read back as the number it shows: what the panel
// sends is what the instrument gets.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_input.h"
#include "link/errors.h"
#include "link/number_text.h"

namespace {

using kxfuzz::FuzzInput;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// NumberScan may refuse a number too large for a double (error 6); nothing else.
double Scan(std::string_view text) {
  try {
    return panel::NumberScan(text);
  } catch (const panel::RuntimeError& e) {
    Check(e.number() == panel::kErrOverflow);
    return 0.0;
  }
}

void ShortText(float value) {
  const std::string text = panel::ShortNumberText(value);
  if (!std::isfinite(value)) return;
  Check(text[0] == ' ' || text[0] == '-');
  // Seven significant digits: within a part in a million of the single it came from.
  const double back = Scan(text);
  Check(std::fabs(back - value) <= 1e-6 * std::fabs(static_cast<double>(value)));
}

void ZeroPadded(long long value, int digits) {
  const std::string text = panel::FormatZeroPadded(value, digits);
  long long back = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  Check(ec == std::errc() && end == text.data() + text.size() && back == value);
  Check(text.size() >= static_cast<std::size_t>(digits));
}

void Formatters(FuzzInput& in) {
  const double value = in.f64();
  const int decimals = static_cast<int>(in.below(9));
  const std::string fixed = panel::FormatFixed(value, decimals);
  if (std::isfinite(value) && std::fabs(value) < 1e15) {
    Check(std::fabs(Scan(fixed) - value) <= 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::fabs(value));
  }
  panel::FourDecimalText(value);
  panel::WholeNumberText(value);
  panel::SignedIntText(static_cast<long long>(in.u64()));
  ShortText(in.f32());
  const long long whole = static_cast<long long>(in.u64());
  ZeroPadded(whole, static_cast<int>(in.below(25)));
  try {
    panel::ToSingle(value);
  } catch (const panel::RuntimeError& e) {
    Check(e.number() == panel::kErrOverflow && std::isfinite(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  if (in.flag()) {
    Formatters(in);
  } else {
    const double value = Scan(in.rest());
    if (std::fabs(value) <= std::numeric_limits<float>::max()) ShortText(static_cast<float>(value));
  }
  return 0;
}
