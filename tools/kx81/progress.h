// A progress bar on standard error for long operations, drawn only for a person at a terminal
// (never into a pipe or a file, never with --json). It erases itself when done.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "context.h"

namespace kx81tool {

class Progress {
 public:
  Progress(Context& ctx, std::string label, std::size_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  /// done of total steps are finished; redraws when the bar would change.
  void update(std::size_t done);
  /// Prints a whole line (text with its line end) to stream without tearing the bar: the bar
  /// is erased first and drawn again below the line.
  void print(std::ostream& stream, const std::string& text);

 private:
  void draw(std::size_t done);

  Context& ctx_;
  std::string label_;
  std::size_t total_;
  bool shown_;
  int drawn_ = -1;  // permille last drawn
  std::size_t done_ = 0;
};

}  // namespace kx81tool
