// Every query of the ASCII language on the default rack: its reply width and content.
#include <gtest/gtest.h>

#include "bench.h"

namespace {

using simtest::Bench;

struct QueryCase {
  int slot;
  const char* query;
  std::size_t width;
  const char* expected;  // nullptr: only the width is checked
};

std::ostream& operator<<(std::ostream& os, const QueryCase& c) { return os << "S" << c.slot << " " << c.query; }

class Query : public ::testing::TestWithParam<QueryCase> {};

TEST_P(Query, AnswersItsFixedWidthAndCompletes) {
  Bench bench;
  const QueryCase& c = GetParam();
  bench.setUp({"S " + std::to_string(c.slot)});
  const auto e = bench.send(c.query);
  EXPECT_EQ(e.status, 0x40);
  ASSERT_EQ(e.reply.size(), c.width);
  if (c.expected) {
    EXPECT_EQ(e.reply, std::string(c.expected, c.width));
  }
}

INSTANTIATE_TEST_SUITE_P(DefaultRack, Query, ::testing::Values(
    QueryCase{1, "Q0", 12, "KX8100 V3.02"},
    QueryCase{1, "Q2", 32, nullptr},
    QueryCase{1, "Q56", 8, "8130-01 "},
    QueryCase{1, "Q57", 8, "K1300417"},
    QueryCase{9, "Q56", 8, "8140    "},
    QueryCase{1, "Q51", 128, nullptr},
    QueryCase{1, "Q5 2", 64, nullptr},
    QueryCase{1, "Q53", 80, nullptr},
    QueryCase{1, "Q5 4", 80, nullptr},
    QueryCase{1, "Q55", 40, " 59000.0 118000  100000  200000  350.000"},
    QueryCase{1, "G?", 8, " 100.000"},
    QueryCase{1, "F?", 8, " 1000.00"},
    QueryCase{1, "V?", 8, " 5.0000 "},
    QueryCase{1, "I?", 8, " 0.1000 "},
    QueryCase{1, "X?", 6, "1.0000"},
    QueryCase{1, "C2?", 2, "TR"},
    QueryCase{1, "C1D?", 1, "\x4A"},
    QueryCase{6, "C1D?", 1, "\x28"},
    QueryCase{1, "R1D1", 2, nullptr},
    QueryCase{1, "R1D128", 256, nullptr}));

TEST(SystemQuery, MapsSlotsAndAmplifiersBitByBit) {
  Bench bench;
  const std::string r = bench.send("Q2").reply;
  ASSERT_EQ(r.size(), 32u);
  // Slots 1, 3, 4, 6, 9, 12 and 17: bit k of byte j is slot 8j + k.
  EXPECT_EQ(static_cast<std::uint8_t>(r[0]), 0x5A);
  EXPECT_EQ(static_cast<std::uint8_t>(r[1]), 0x12);
  EXPECT_EQ(static_cast<std::uint8_t>(r[2]), 0x02);
  for (int j = 3; j < 16; ++j) EXPECT_EQ(r[static_cast<std::size_t>(j)], 0) << j;
  // Bytes 16..31 map the amplifiers only: the digital i/o (9) and waveform (12) cards drop out.
  EXPECT_EQ(static_cast<std::uint8_t>(r[16]), 0x5A);
  EXPECT_EQ(static_cast<std::uint8_t>(r[17]), 0x00);
  EXPECT_EQ(static_cast<std::uint8_t>(r[18]), 0x02);
}

TEST(TableQuery, ValidEntriesAscendThenFillerDoesNot) {
  Bench bench;
  bench.setUp({"S 1"});
  const std::string r = bench.send("Q51").reply;
  std::vector<double> v;
  for (std::size_t i = 0; i < 16; ++i) v.push_back(std::stod(r.substr(i * 8, 8)));
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[11], 5000);
  for (int i = 1; i < 12; ++i) EXPECT_GT(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i - 1)]);
  EXPECT_LE(v[12], v[11]);
  // A resistor that is not fitted reads -1: slot 17 has only the shunt resistors.
  bench.setUp({"S 17"});
  EXPECT_EQ(bench.send("Q55").reply.substr(0, 16), "-1.0000 -1.0000 ");
}

TEST(IdentityQuery, EveryCardAnswersButOnlyAmplifiersHaveTables) {
  Bench bench;
  for (int slot : {9, 12}) {
    bench.setUp({"S " + std::to_string(slot)});
    EXPECT_EQ(bench.send("Q57").status, 0x40);
    const auto table = bench.send("Q51");
    EXPECT_EQ(table.status, 0x42);
    EXPECT_EQ(table.reply, std::string(128, ' ')) << "a failed query still completes its read";
  }
}

}  // namespace
