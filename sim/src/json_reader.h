// Checked reading of rack-file JSON: every value is read through a Field that knows its
// path ("slots[2].settings.gain"), so a bad value produces one message that names it.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

class RackFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Field {
 public:
  Field(const nlohmann::json& value, std::string path) : v_(value), path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  const nlohmann::json& json() const { return v_; }
  [[noreturn]] void fail(const std::string& what) const { throw RackFileError(path_ + ": " + what); }

  /// Requires an object whose keys are all among `known`.
  void expectObject(const std::vector<std::string>& known) const;
  bool has(const char* key) const { return v_.is_object() && v_.contains(key); }
  /// A member; its absence is an error of this field ("needs \"key\"").
  Field operator[](const char* key) const {
    if (!has(key)) fail(std::string("needs \"") + key + "\"");
    return {v_.at(key), path_ + "." + key};
  }
  /// Elements of an array field.
  std::vector<Field> elements() const;

  /// An integer within lo..hi, written as a number or as a "0x" hexadecimal string.
  long integer(long lo, long hi) const;
  double number(double lo, double hi) const;
  bool boolean() const;
  /// A string of at most maxLength characters.
  std::string text(std::size_t maxLength) const;

 private:
  const nlohmann::json& v_;
  std::string path_;
};

template <typename T>
void ReadIf(const Field& parent, const char* key, T& out, auto read) {
  if (parent.has(key)) out = static_cast<T>(read(parent[key]));
}

}  // namespace sim
