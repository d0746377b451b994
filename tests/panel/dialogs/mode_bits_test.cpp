#include "dialogs/mode_bits.h"

#include <gtest/gtest.h>

#include <string>

namespace panel::dialogs {
namespace {

std::string CheckedDebugOptions(const ModeWords& words) {
  std::string checked;
  for (int i = kFirstDebugOptionBox; i < kModeBitBoxCount; ++i) {
    if (ModeBitChecked(words, kModeBitBoxes[static_cast<std::size_t>(i)])) {
      checked += std::to_string(i - kFirstDebugOptionBox);
    }
  }
  return checked;
}

TEST(ModeBits, DebugWordA5ChecksOptions0257) {
  ModeWords words;
  words[ModeWord::DebugMode] = 0x00A5;
  EXPECT_EQ(CheckedDebugOptions(words), "0257");
}

TEST(ModeBits, EveryBoxOwnsADistinctBitOfItsWord) {
  for (std::size_t i = 0; i < kModeBitBoxes.size(); ++i) {
    ModeWords words;
    SetModeBit(words, kModeBitBoxes[i], true);
    for (std::size_t j = 0; j < kModeBitBoxes.size(); ++j) {
      EXPECT_EQ(ModeBitChecked(words, kModeBitBoxes[j]), i == j)
          << kModeBitBoxes[i].name << " vs " << kModeBitBoxes[j].name;
    }
  }
}

TEST(ModeBits, SettingABitKeepsTheOthersOfAllThreeWords) {
  ModeWords words;
  words[ModeWord::SysMode] = static_cast<std::int16_t>(0xFFFE);
  words[ModeWord::SysMode2] = 0x1234;
  words[ModeWord::DebugMode] = static_cast<std::int16_t>(0x8001);
  SetModeBit(words, kModeBitBoxes[0], true);   // chkDebug
  SetModeBit(words, kModeBitBoxes[1], false);  // chkDefault8120
  EXPECT_EQ(static_cast<std::uint16_t>(words[ModeWord::SysMode]), 0xFF7Fu);
  EXPECT_EQ(words[ModeWord::SysMode2], 0x1234);
  EXPECT_EQ(static_cast<std::uint16_t>(words[ModeWord::DebugMode]), 0x8001u);
}

TEST(ModeBits, TickingAndUntickingRestoresTheWord) {
  for (const ModeBitBox& box : kModeBitBoxes) {
    for (std::int16_t start : {std::int16_t{0}, std::int16_t{0x00A5}, std::int16_t{-1}}) {
      ModeWords words;
      words[box.word] = start;
      const bool was = ModeBitChecked(words, box);
      SetModeBit(words, box, !was);
      SetModeBit(words, box, was);
      EXPECT_EQ(words[box.word], start) << box.name;
    }
  }
}

}  // namespace
}  // namespace panel::dialogs
