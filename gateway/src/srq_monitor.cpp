#include "srq_monitor.h"

#include "bus.h"

namespace gateway {
namespace {

// A WaitSRQ that has not returned after this long found SRQ not asserted (it returns at once
// when it is).
constexpr auto kBlockedAfter = std::chrono::milliseconds(5);
// How long asserted() waits for the first look at a board it has just started watching.
constexpr auto kFirstLook = std::chrono::milliseconds(200);

bool ValidBoard(int board) { return board >= 0 && board <= kMaxBoard; }

}  // namespace

SrqMonitor::~SrqMonitor() { stop(); }

void SrqMonitor::watch(int board) {
  if (!ValidBoard(board)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Board& b = boards_[static_cast<std::size_t>(board)];
  if (b.watched || stopping_) return;
  b.watched = true;
  b.thread = std::thread([this, board] { run(board); });
}

void SrqMonitor::kick(int board) {
  if (!ValidBoard(board)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Board& b = boards_[static_cast<std::size_t>(board)];
  if (!b.watched) return;
  b.kicked = true;
  changed_.notify_all();
}

bool SrqMonitor::asserted(int board) {
  if (!ValidBoard(board)) return false;
  watch(board);
  std::unique_lock<std::mutex> lock(mutex_);
  Board& b = boards_[static_cast<std::size_t>(board)];
  changed_.wait_for(lock, kFirstLook, [&] { return b.answered || stopping_; });
  // A look asked for (a poll just now) or just begun decides: a WaitSRQ still blocked after
  // a moment found the line low.
  const auto settled = [&] {
    return stopping_ || (!b.kicked && (!b.waiting || std::chrono::steady_clock::now() >= b.waitStart + kBlockedAfter));
  };
  while (!settled()) changed_.wait_for(lock, std::chrono::milliseconds(1));
  return !b.waiting && b.asserted;
}

void SrqMonitor::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  for (Board& b : boards_) {
    if (b.thread.joinable()) b.thread.join();
  }
}

void SrqMonitor::run(int board) {
  Board& b = boards_[static_cast<std::size_t>(board)];
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    b.waiting = true;
    b.kicked = false;
    b.waitStart = std::chrono::steady_clock::now();
    lock.unlock();
    bool srq = false;
    BusWaitSrq(board, srq);
    lock.lock();
    b.waiting = false;
    b.answered = true;
    const bool rose = srq && !b.asserted;
    b.asserted = srq;
    changed_.notify_all();
    if (rose) {
      lock.unlock();
      onRise_(board);
      lock.lock();
    }
    if (!srq) continue;
    // After a poll SRQ is a new request if it is (still or again) asserted: the client that
    // polled is told again, once per poll.
    changed_.wait(lock, [&] { return b.kicked || stopping_; });
    b.asserted = false;
  }
}

}  // namespace gateway
