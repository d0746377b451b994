// The history ring: head and wrap as blocks arrive, pooled figures, and re-packing when the
// operator picks another history length.
#include "data/history_ring.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace panel::data {
namespace {

constexpr int kRead = 128;  // samples of one read

// Block k of a run: counts k*10 .. k*10+99, so its minimum names it.
BlockStats BlockNumber(int k) {
  std::array<std::int16_t, kRead> samples{};
  for (int i = 0; i < kRead; ++i) {
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(k * 10 + i);
  }
  return ComputeBlockStats(samples);
}

HistoryRing RingAfter(int blocks, std::int16_t depth = 10) {
  HistoryRing ring;
  ring.iHistDepth = depth;
  for (int k = 0; k < blocks; ++k) AddBlock(ring, BlockNumber(k));
  return ring;
}

// Minimum of each valid entry, index order: which blocks the ring holds, where.
std::vector<int> EntryMins(const HistoryRing& ring) {
  const int n = ring.bHistWrapped ? ring.iHistDepth : ring.iHistHead + 1;
  std::vector<int> mins;
  for (int i = 0; i < n; ++i) mins.push_back(ring.aHistMin[static_cast<std::size_t>(i)] / 10);
  return mins;
}

TEST(BlockStats, CountsOnlyTheFirstHundredSamples) {
  std::array<std::int16_t, kRead> samples{};
  samples[0] = 7;
  samples[50] = -3;
  samples[99] = 12;
  samples[100] = 30000;  // read but not counted
  samples[127] = -30000;
  const BlockStats s = ComputeBlockStats(samples);
  EXPECT_EQ(s.iMin, -3);
  EXPECT_EQ(s.iMax, 12);
  EXPECT_EQ(s.lSum, 16);
}

TEST(BlockStats, SumOfFullScaleBlockNeedsThirtyTwoBits) {
  std::array<std::int16_t, kRead> samples{};
  samples.fill(32767);
  EXPECT_EQ(ComputeBlockStats(samples).lSum, 3276700);
  samples.fill(-32768);
  EXPECT_EQ(ComputeBlockStats(samples).lSum, -3276800);
}

struct RingCase {
  int blocks;
  int head;
  bool wrapped;
  int pooledEntries;
  int newestBlock;
};

class RingAfterBlocks : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingAfterBlocks, HeadWrapAndPool) {
  const RingCase c = GetParam();
  const HistoryRing ring = RingAfter(c.blocks);
  EXPECT_EQ(ring.iHistHead, c.head);
  EXPECT_EQ(ring.bHistWrapped, c.wrapped);
  EXPECT_EQ(ring.aHistMin[static_cast<std::size_t>(ring.iHistHead)], c.newestBlock * 10);
  const HistoryPool pool = PoolHistory(ring);
  EXPECT_EQ(pool.count, c.pooledEntries);
  // The pool spans the oldest kept block to the newest one.
  EXPECT_EQ(pool.iMin, (c.blocks - c.pooledEntries) * 10);
  EXPECT_EQ(pool.iMax, c.newestBlock * 10 + 99);
  std::int32_t sum = 0;
  for (int k = c.blocks - c.pooledEntries; k < c.blocks; ++k) sum += BlockNumber(k).lSum;
  EXPECT_EQ(pool.lSum, sum);
}

INSTANTIATE_TEST_SUITE_P(Depth10, RingAfterBlocks,
                         ::testing::Values(RingCase{1, 0, false, 1, 0},
                                           RingCase{10, 9, false, 10, 9},
                                           // the eleventh block overwrites entry 0
                                           RingCase{11, 0, true, 10, 10},
                                           RingCase{23, 2, true, 10, 22}));

TEST(HistoryPool, EmptyBeforeTheFirstBlock) {
  const HistoryPool pool = PoolHistory(HistoryRing{});
  EXPECT_EQ(pool.count, 0);
  EXPECT_EQ(pool.lSum, 0);
}

TEST(HistoryLength, ListIndexGivesDepth) {
  EXPECT_EQ(DepthForListIndex(0), 5);
  EXPECT_EQ(DepthForListIndex(1), 10);
  EXPECT_EQ(DepthForListIndex(2), 25);
  EXPECT_EQ(DepthForListIndex(3), 50);
  EXPECT_EQ(DepthForListIndex(-1), -1);
  EXPECT_EQ(DepthForListIndex(4), -1);
}

struct AdjustCase {
  const char* name;
  int blocks;
  std::int16_t oldDepth;
  std::int16_t newDepth;
  std::vector<int> kept;  // block numbers at indexes 0.., oldest first
};

class AdjustBuffersCase : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustBuffersCase, KeepsNewestOldestFirst) {
  const AdjustCase& c = GetParam();
  HistoryRing ring = RingAfter(c.blocks, c.oldDepth);
  ring.iHistDepth = c.newDepth;
  AdjustBuffers(ring, c.oldDepth);
  EXPECT_FALSE(ring.bHistWrapped);
  EXPECT_EQ(ring.iHistHead, static_cast<int>(c.kept.size()) - 1);
  EXPECT_EQ(EntryMins(ring), c.kept);
  EXPECT_EQ(PoolHistory(ring).count, static_cast<int>(c.kept.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, AdjustBuffersCase,
    ::testing::Values(
        AdjustCase{"Shrink10To5With8Entries", 8, 10, 5, {3, 4, 5, 6, 7}},
        AdjustCase{"Grow5To50BeforeWrapping", 3, 5, 50, {0, 1, 2}},
        AdjustCase{"Grow10To50AfterWrapping", 13, 10, 50, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        AdjustCase{"Shrink10To5AfterWrapping", 13, 10, 5, {8, 9, 10, 11, 12}},
        AdjustCase{"Shrink50To5Full", 50, 50, 5, {45, 46, 47, 48, 49}},
        AdjustCase{"NothingToKeep", 0, 10, 25, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdjustBuffers, RingGoesOnFromTheRepackedHead) {
  // Depth 10 -> 5 with 8 entries keeps blocks 3..7; the next block wraps to entry 0.
  HistoryRing ring = RingAfter(8);
  ring.iHistDepth = 5;
  AdjustBuffers(ring, 10);
  AddBlock(ring, BlockNumber(8));
  EXPECT_EQ(ring.iHistHead, 0);
  EXPECT_TRUE(ring.bHistWrapped);
  EXPECT_EQ(EntryMins(ring), (std::vector<int>{8, 4, 5, 6, 7}));
  EXPECT_EQ(PoolHistory(ring).iMin, 40);
}

}  // namespace
}  // namespace panel::data
