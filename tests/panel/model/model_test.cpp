// The system model's plain functions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/system_model.h"

namespace panel {
namespace {

ParamTable TableOf(std::initializer_list<float> values) {
  ParamTable t;
  std::size_t i = 0;
  for (float v : values) t.aValues[i++] = v;
  return t;
}

struct CountCase {
  const char* name;
  ParamTable table;
  int iLast;
};

TEST(CountTable, ValidPartIsTheAscendingPrefix) {
  ParamTable full;
  for (int i = 0; i < ParamTable::kSize; ++i) full.aValues[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  ParamTable lastSmaller = full;
  lastSmaller.aValues[15] = 0;  // entry 15 is never compared once 0..14 ascend
  const std::vector<CountCase> cases{
      {"filler after four", TableOf({1, 10, 100, 1000, 0, 0}), 3},
      {"second not above first", TableOf({5, 5, 6}), 0},
      {"equal entry ends it", TableOf({1, 2, 2, 3}), 1},
      {"sixteen ascending", full, 15},
      {"fifteen ascending", lastSmaller, 15},
  };
  for (CountCase c : cases) {
    CountTable(c.table);
    EXPECT_EQ(c.table.iLast, c.iLast) << c.name;
  }
}

TEST(FindTableIndex, ExactMatchWithinTheValidPart) {
  ParamTable t = TableOf({1, 10, 100, 1000, 0, 0});
  CountTable(t);
  t.fValue = 100;
  FindTableIndex(t);
  EXPECT_EQ(t.iCurIndex, 2);
  t.fValue = 50;
  FindTableIndex(t);
  EXPECT_EQ(t.iCurIndex, -1);
  t.fValue = 0;  // a filler entry beyond iLast does not count
  FindTableIndex(t);
  EXPECT_EQ(t.iCurIndex, -1);

  ParamTable dup = TableOf({1, 1, 1});
  dup.iLast = 2;
  dup.fValue = 1;
  FindTableIndex(dup);
  EXPECT_EQ(dup.iCurIndex, 2);  // the last equal entry wins
}

using Modes = std::array<std::int16_t, AmpInfo::kModeListSize>;
using Azros = std::array<std::int16_t, AmpInfo::kAzroListSize>;

TEST(ModeLists, OfferedModesFollowTheOptionFlags) {
  struct Case {
    std::vector<int> caps;
    Modes modes;
    Azros azros;
  };
  const std::vector<Case> cases{
      {{}, {0, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1}},
      {{kCapExtAzro}, {0, -1, -1, -1, -1, -1, -1, -1, -1}, {1, 2, -1}},
      {{kCapIntAzro, kCapExtAzro, kCapRcal1, kCapShunt1}, {0, 2, 4, -1, -1, -1, -1, -1, -1}, {0, 1, 2}},
      // Xmon I (flag 18) comes before Xmon External V (flag 17) in the list.
      {{kCapXmonExtV, kCapXmonI, kCapXmonV, kCapVcal}, {0, 1, 6, 7, 8, -1, -1, -1, -1}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    AmpInfo amp;
    for (int cap : c.caps) amp.aCaps[static_cast<std::size_t>(cap)] = true;
    UpdateModeList(amp);
    UpdateAzroList(amp);
    EXPECT_EQ(amp.aModeList, c.modes);
    EXPECT_EQ(amp.aAzroList, c.azros);
  }
}

TEST(ModeLists, OldStyleAmplifierHasEveryOptionButTheUnusedFlags) {
  AmpInfo amp;
  SetDefaultInstall(amp);
  for (int i = 0; i < kCapCount; ++i) {
    const bool expected = i <= 18 && !(i == 6 || i == 7 || (i >= 12 && i <= 15));
    EXPECT_EQ(amp.aCaps[static_cast<std::size_t>(i)], expected) << i;
  }
  EXPECT_EQ(amp.aModeList, (Modes{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(amp.aAzroList, (Azros{0, 1, 2}));
  for (const ParamTable* t : {&amp.Gain, &amp.Filter, &amp.ExcV, &amp.ExcI}) EXPECT_NE(t->bInstalled, 0);
}

TEST(ModeLists, CardKinds) {
  for (int cs : {0, 1, 2, 5}) EXPECT_TRUE(IsAmplifier(cs)) << cs;
  for (int cs : {-1, 3, 4, 6, 99}) EXPECT_FALSE(IsAmplifier(cs)) << cs;
}

}  // namespace
}  // namespace panel
