#include "json_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sim {
namespace {

// "0x" (or "0X") and hexadecimal digits, or an optionally signed decimal number; leading zeros
// of a decimal number mean nothing (no octal), and nothing may stand around the number.
bool ParseIntegerText(const std::string& s, long& value) {
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const std::size_t first = hex ? 2 : (!s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0);
  if (first >= s.size() || std::isxdigit(static_cast<unsigned char>(s[first])) == 0) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtol(s.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
  return errno == 0 && *end == '\0';
}

}  // namespace

void Field::expectObject(const std::vector<std::string>& known) const {
  if (!v_.is_object()) fail("must be an object");
  for (const auto& [key, value] : v_.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      throw RackFileError(path_ + "." + key + ": unknown field");
  }
}

std::vector<Field> Field::elements() const {
  if (!v_.is_array()) fail("must be an array");
  std::vector<Field> out;
  for (std::size_t i = 0; i < v_.size(); ++i) out.emplace_back(v_[i], path_ + "[" + std::to_string(i) + "]");
  return out;
}

long Field::integer(long lo, long hi) const {
  long value = 0;
  if (v_.is_number_integer()) {
    value = v_.get<long>();
  } else if (v_.is_string()) {
    if (!ParseIntegerText(v_.get<std::string>(), value)) fail("must be an integer");
  } else {
    fail("must be an integer");
  }
  if (value < lo || value > hi) fail("must be within " + std::to_string(lo) + ".." + std::to_string(hi));
  return value;
}

double Field::number(double lo, double hi) const {
  if (!v_.is_number()) fail("must be a number");
  const double value = v_.get<double>();
  if (!std::isfinite(value) || value < lo || value > hi)
    fail("must be a number within " + nlohmann::json(lo).dump() + ".." + nlohmann::json(hi).dump());
  return value;
}

bool Field::boolean() const {
  if (!v_.is_boolean()) fail("must be true or false");
  return v_.get<bool>();
}

std::string Field::text(std::size_t maxLength) const {
  if (!v_.is_string()) fail("must be a string");
  std::string s = v_.get<std::string>();
  if (s.size() > maxLength) fail("must have at most " + std::to_string(maxLength) + " characters");
  return s;
}

}  // namespace sim
