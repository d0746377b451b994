// The Read Data window's history: a ring of per-block statistics (minimum, maximum and sum
// of the 100 samples that count), its pooled figures and its re-packing when the operator
// picks another history length.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace panel::data {

// A read delivers 128 samples; only the first 100 are plotted and counted.
inline constexpr int kCountedSamples = 100;
inline constexpr int kMaxHistory = 50;  // ring capacity in blocks

/// Statistics of one block: its 100 counted samples.
struct BlockStats {
  std::int16_t iMin = 0;
  std::int16_t iMax = 0;
  std::int32_t lSum = 0;
};

/// Minimum, maximum and sum over samples 0..99; samples must hold at least 100 counts.
BlockStats ComputeBlockStats(std::span<const std::int16_t> samples);

/// The ring. While bHistWrapped is false the valid entries are 0..iHistHead; once it has
/// wrapped they are 0..iHistDepth-1 with iHistHead the newest.
struct HistoryRing {
  std::array<std::int16_t, kMaxHistory> aHistMin{};
  std::array<std::int16_t, kMaxHistory> aHistMax{};
  std::array<std::int32_t, kMaxHistory> aHistSum{};
  std::int16_t iHistHead = -1;  // newest entry; -1 before the first block
  bool bHistWrapped = false;
  std::int16_t iHistDepth = 10;  // entries in use: 5, 10, 25 or 50
};

/// Advances the head (wrapping at the depth) and stores block there.
void AddBlock(HistoryRing& ring, const BlockStats& block);

/// Pooled figures of the valid entries; count is 0 (and the rest 0) before the first block.
struct HistoryPool {
  std::int16_t iMin = 0;
  std::int16_t iMax = 0;
  std::int32_t lSum = 0;
  int count = 0;  // entries pooled
};
HistoryPool PoolHistory(const HistoryRing& ring);

/// Ring depth for an index of the history-length list ("500".."5000"); -1 for other indexes.
std::int16_t DepthForListIndex(int index);

/// Re-packs the ring after iHistDepth changed from oldDepth: keeps the newest entries that
/// fit, oldest at index 0, and leaves the ring unwrapped.
void AdjustBuffers(HistoryRing& ring, std::int16_t oldDepth);

}  // namespace panel::data
