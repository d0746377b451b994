#include "data/history_ring.h"

#include <algorithm>

namespace panel::data {

namespace {

// History lengths offered by the list, in samples, and the ring depth each one needs.
constexpr std::array<std::int16_t, 4> kDepthByListIndex = {5, 10, 25, 50};

}  // namespace

BlockStats ComputeBlockStats(std::span<const std::int16_t> samples) {
  BlockStats s{samples[0], samples[0], samples[0]};
  for (int i = 1; i < kCountedSamples; ++i) {
    const std::int16_t v = samples[static_cast<std::size_t>(i)];
    s.iMin = std::min(s.iMin, v);
    s.iMax = std::max(s.iMax, v);
    s.lSum += v;
  }
  return s;
}

void AddBlock(HistoryRing& ring, const BlockStats& block) {
  ++ring.iHistHead;
  if (ring.iHistHead >= ring.iHistDepth) {
    ring.iHistHead = 0;
    ring.bHistWrapped = true;
  }
  const auto h = static_cast<std::size_t>(ring.iHistHead);
  ring.aHistMin[h] = block.iMin;
  ring.aHistMax[h] = block.iMax;
  ring.aHistSum[h] = block.lSum;
}

HistoryPool PoolHistory(const HistoryRing& ring) {
  const int last = ring.bHistWrapped ? ring.iHistDepth - 1 : ring.iHistHead;
  HistoryPool p;
  if (last < 0) return p;
  p.iMin = ring.aHistMin[0];
  p.iMax = ring.aHistMax[0];
  for (int i = 0; i <= last; ++i) {
    const auto k = static_cast<std::size_t>(i);
    p.iMin = std::min(p.iMin, ring.aHistMin[k]);
    p.iMax = std::max(p.iMax, ring.aHistMax[k]);
    p.lSum += ring.aHistSum[k];
  }
  p.count = last + 1;
  return p;
}

std::int16_t DepthForListIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kDepthByListIndex.size())) return -1;
  return kDepthByListIndex[static_cast<std::size_t>(index)];
}

void AdjustBuffers(HistoryRing& ring, std::int16_t oldDepth) {
  // Newest first: back from the head to 0, then (after a wrap) from the old end down to just
  // above the head, until the new depth is filled.
  std::array<std::int16_t, kMaxHistory> mins{};
  std::array<std::int16_t, kMaxHistory> maxs{};
  std::array<std::int32_t, kMaxHistory> sums{};
  int count = 0;
  const int depth = std::clamp<int>(ring.iHistDepth, 0, kMaxHistory);
  auto take = [&](int from) {
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(count++);
    mins[t] = ring.aHistMin[f];
    maxs[t] = ring.aHistMax[f];
    sums[t] = ring.aHistSum[f];
  };
  for (int i = ring.iHistHead; i >= 0 && count < depth; --i) take(i);
  if (ring.bHistWrapped) {
    const int oldEnd = std::min<int>(oldDepth, kMaxHistory) - 1;
    for (int i = oldEnd; i > ring.iHistHead && count < depth; --i) take(i);
  }
  for (int k = 0; k < count; ++k) {
    const auto dst = static_cast<std::size_t>(k);
    const auto src = static_cast<std::size_t>(count - 1 - k);
    ring.aHistMin[dst] = mins[src];
    ring.aHistMax[dst] = maxs[src];
    ring.aHistSum[dst] = sums[src];
  }
  ring.iHistHead = static_cast<std::int16_t>(count - 1);
  ring.bHistWrapped = false;
}

}  // namespace panel::data
