#include "srq_monitor.h"

#include "bus.h"

namespace gateway {
namespace {

bool ValidBoard(int board) { return board >= 0 && board <= kMaxBoard; }

}  // namespace

SrqMonitor::~SrqMonitor() { stop(); }

void SrqMonitor::watch(int board) {
  if (!ValidBoard(board)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Board& b = boards_[static_cast<std::size_t>(board)];
  if (b.watched || stopping_) return;
  b.watched = true;
  b.lastCall = Clock::now();
  b.thread = std::thread([this, board] { run(board); });
}

bool SrqMonitor::record(Board& b, bool srq, unsigned lookedAt) {
  // A look that another one overtook (a WaitSRQ that timed out while a handler told a rise)
  // says nothing new; the next look settles it.
  if (lookedAt != b.changes) return false;
  const bool rise = srq && !b.told;
  if (srq != b.told) ++b.changes;
  b.told = srq;
  if (rise) ++b.telling;
  return rise;
}

void SrqMonitor::tell(std::unique_lock<std::mutex>& lock, Board& b, int board) {
  lock.unlock();
  onRise_(board);
  lock.lock();
  --b.telling;
  toldAll_.notify_all();
}

void SrqMonitor::afterCall(int board, bool answered) {
  if (!ValidBoard(board)) return;
  Board& b = boards_[static_cast<std::size_t>(board)];
  unsigned lookedAt = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!b.watched) return;
    b.lastCall = Clock::now();
    if (answered && b.told) {
      b.told = false;
      ++b.changes;
    }
    lookedAt = b.changes;
  }
  bool srq = false;
  BusTestSrq(board, srq);
  std::unique_lock<std::mutex> lock(mutex_);
  if (record(b, srq, lookedAt)) tell(lock, b, board);
  // A rise the watch thread saw first is still being told: the caller's reply must not go
  // out before it.
  toldAll_.wait(lock, [&b] { return b.telling == 0; });
}

bool SrqMonitor::asserted(int board) {
  bool srq = false;
  return ValidBoard(board) && !BusTestSrq(board, srq).failed() && srq;
}

void SrqMonitor::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    stopped_.notify_all();
  }
  for (Board& b : boards_) {
    if (b.thread.joinable()) b.thread.join();
  }
}

void SrqMonitor::run(int board) {
  Board& b = boards_[static_cast<std::size_t>(board)];
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // While the handlers are busy on the board they look at the line themselves, and a told
    // request waits for its poll: either way there is nothing to wait for in the driver yet.
    // Nobody wakes this wait but stop(), so the handlers' calls cost nothing here.
    const auto quietFrom = b.lastCall + kQuiet;
    if (b.told || Clock::now() < quietFrom) {
      stopped_.wait_until(lock, b.told ? Clock::now() + kQuiet : quietFrom, [this] { return stopping_; });
      continue;
    }
    const unsigned lookedAt = b.changes;
    lock.unlock();
    bool srq = false;
    BusWaitSrq(board, srq);
    lock.lock();
    if (record(b, srq, lookedAt)) tell(lock, b, board);
  }
}

}  // namespace gateway
