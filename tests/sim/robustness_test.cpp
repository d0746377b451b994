// Hostile input: thousands of seeded random and bent messages. Whatever arrives, every
// message completes with a service request and a status byte of 0x40 plus error bits, a
// query answers its fixed width even when it fails, replies stay within one 256-byte read,
// and the model never leaves the states a real channel can be in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "bench.h"
#include "random_messages.h"

namespace {

using namespace std::chrono_literals;
using simtest::Bench;

// Reply widths of the queries the message source sends unchanged.
const std::map<std::string, std::size_t> kQueryWidths = {
    {"Q0", 12}, {"Q2", 32}, {"Q56", 8}, {"Q57", 8}, {"Q51", 128}, {"Q5 2", 64}, {"Q53", 80},
    {"Q5 4", 80}, {"Q55", 40}, {"G?", 8}, {"F?", 8}, {"V?", 8}, {"I?", 8}, {"X?", 6},
    {"C1D?", 1}, {"C2?", 2}, {"R1D128", 256}, {"<0000020b", 6}, {"<000008200139", 5},
    {"<0000023005", 6}, {"<00010068", 12}};

std::size_t CommandLength(std::string m) {
  while (!m.empty() && (m.back() == '\r' || m.back() == ' ')) m.pop_back();
  return m.size();
}

bool IsEntry(const sim::ValueTable& t, double v) {
  return std::find(t.values.begin(), t.values.end(), v) != t.values.end();
}

// The states a channel can reach by commands: tables unchanged in shape, present values on
// their tables (or a variable gain between its ends), trims and selections within range.
void ExpectPossibleState(sim::Rack& rack, const std::string& after) {
  ASSERT_GE(rack.selectedSlot(), -1);
  ASSERT_LT(rack.selectedSlot(), sim::kSlotCount);
  for (int slot = 0; slot < sim::kSlotCount; ++slot) {
    const sim::Card* card = rack.card(slot);
    if (card == nullptr || !card->amp) continue;
    const sim::AmplifierState& a = *card->amp;
    for (int t = 1; t <= 4; ++t) {
      const auto& v = a.table(static_cast<sim::Table>(t)).values;
      ASSERT_FALSE(v.empty());
      ASSERT_TRUE(std::is_sorted(v.begin(), v.end())) << "slot " << slot << " table " << t << " after " << after;
    }
    const auto& gains = a.table(sim::Table::Gain).values;
    ASSERT_TRUE(a.variableGain ? (a.gain >= gains.front() && a.gain <= gains.back())
                               : IsEntry(a.table(sim::Table::Gain), a.gain)) << "slot " << slot << " after " << after;
    ASSERT_TRUE(IsEntry(a.table(sim::Table::Filter), a.filter)) << after;
    ASSERT_TRUE(IsEntry(a.table(sim::Table::Voltage), a.voltage)) << after;
    ASSERT_TRUE(IsEntry(a.table(sim::Table::Current), a.current)) << after;
    ASSERT_EQ(a.table(sim::Table::Resistors).values.size(), 5u) << after;
    ASSERT_GE(a.attenuator, 0);
    ASSERT_LT(a.attenuator, 4) << after;
    ASSERT_LE(static_cast<int>(a.input), 8) << after;
    ASSERT_GE(a.dacs[3], 0) << after;
    for (int d : a.dacs) ASSERT_LE(std::abs(d), 4095) << after;
  }
}

TEST(RandomMessages, EveryMessageCompletesAndTheModelStaysPossible) {
  Bench bench;
  bench.rack.setDurations(0ms, 0ms);
  simtest::MessageSource source(20261231);
  for (int i = 0; i < 3000; ++i) {
    const std::string m = source.next();
    const auto e = bench.send(m);
    ASSERT_TRUE(e.srq) << "#" << i << " " << testing::PrintToString(m);
    ASSERT_EQ(e.status & 0xC0, 0x40) << testing::PrintToString(m);
    ASSERT_LE(e.reply.size(), 256u) << testing::PrintToString(m);
    if (CommandLength(m) > sim::kMaxMessage) {
      ASSERT_EQ(e.status, 0x42) << testing::PrintToString(m);
    }
    if (const auto w = kQueryWidths.find(m); w != kQueryWidths.end()) {
      ASSERT_EQ(e.reply.size(), w->second) << "a query answers its width, also when it fails: " << m;
    }
    ExpectPossibleState(bench.rack, testing::PrintToString(m));
  }
  // Still the same instrument afterwards.
  const auto id = bench.send("Q0");
  EXPECT_EQ(id.reply, "KX8100 V3.02");
  EXPECT_EQ(id.status, 0x40);
}

}  // namespace
