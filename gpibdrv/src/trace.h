// The bus trace: one line per driver call, so a technician can see what crossed the bus
// from every program in the process. Off unless the settings or a test ask for it.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "call.h"

namespace gpibdrv {

/// The bytes as C-style text between double quotes; non-printables become \n, \r, \t or \xHH.
std::string EscapeBytes(const std::uint8_t* bytes, long count);

/// The trace line of one completed call, without time stamp and newline.
std::string DescribeCall(const Call& call, const Outcome& outcome);

class Trace {
 public:
  Trace() = default;
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  ~Trace();

  /// target: empty (off), "stderr" or a file path (appended to). Returns false, with a
  /// message in problem, when the file cannot be opened.
  bool configure(const std::string& target, std::string& problem);
  /// Overrides the configured target; an empty function goes back to it.
  void setSink(std::function<void(std::string_view)> sink);
  bool enabled() const { return static_cast<bool>(sink_) || file_ != nullptr; }
  /// Writes one line, prefixed with the local time (HH:MM:SS.mmm).
  void write(std::string_view text);

 private:
  void closeFile();

  std::function<void(std::string_view)> sink_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
};

}  // namespace gpibdrv
