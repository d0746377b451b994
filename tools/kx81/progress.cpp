#include "progress.h"

#include <algorithm>

namespace kx81tool {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

Progress::Progress(Context& ctx, std::string label, std::size_t total)
    : ctx_(ctx), label_(std::move(label)), total_(std::max<std::size_t>(total, 1)), shown_(ctx.showProgress()) {
  update(0);
}

Progress::~Progress() {
  if (shown_ && drawn_ >= 0) ctx_.io.err << "\r\x1b[K" << std::flush;
}

void Progress::update(std::size_t done) {
  if (!shown_) return;
  done = std::min(done, total_);
  const int permille = static_cast<int>(done * 1000 / total_);
  if (permille / 10 == drawn_ / 10 && drawn_ >= 0 && done != total_) return;
  drawn_ = permille;
  draw(done);
}

void Progress::print(std::ostream& stream, const std::string& text) {
  const bool drawn = shown_ && drawn_ >= 0;
  if (drawn) ctx_.io.err << "\r\x1b[K" << std::flush;
  stream << text << std::flush;
  if (drawn) draw(done_);
}

void Progress::draw(std::size_t done) {
  done_ = done;
  const int filled = drawn_ * kBarWidth / 1000;
  ctx_.io.err << '\r' << label_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << done << '/' << total_
              << std::flush;
}

}  // namespace kx81tool
