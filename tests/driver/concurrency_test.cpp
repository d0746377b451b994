// Two threads calling the library at once: each export's whole transaction (for a primitive,
// command and status read) reaches the driver without calls of the other thread in between.
#include <gtest/gtest.h>

#include <thread>

#include "fake_board.h"
#include "kx81cal.h"

namespace {

using kxtest::Board;

TEST(Concurrency, TransactionsNeverInterleave) {
  kxtest::FakeBoardScope scope;
  Board().yieldInCalls = true;
  constexpr int kCalls = 300;
  for (int k = 0; k < 2 * kCalls; ++k) Board().CmdStatus(0);  // the status words, all zero
  auto worker = [](std::int16_t channel) {
    for (int k = 0; k < kCalls; ++k) EXPECT_EQ(kx81SelGainByCode(channel, k), 0);
  };
  std::thread a(worker, 1), b(worker, 2);
  a.join();
  b.join();
  // A primitive write is Send, WaitSRQ, status read, then Send, Receive, WaitSRQ, status read.
  constexpr std::size_t kPerCall = 7;
  const auto& calls = Board().calls;
  ASSERT_EQ(calls.size(), 2 * kCalls * kPerCall);
  for (std::size_t start = 0; start < calls.size(); start += kPerCall) {
    for (std::size_t i = start + 1; i < start + kPerCall; ++i) {
      ASSERT_EQ(calls[i].thread, calls[start].thread) << "call " << i;
    }
  }
  // And each transaction's status read went to its own channel.
  for (std::size_t k = 0; k < Board().sent.size(); k += 2) {
    EXPECT_EQ(Board().sent[k].substr(3, 4), Board().sent[k + 1].substr(3, 4));
  }
}

}  // namespace
