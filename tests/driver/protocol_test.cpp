// The command builders alone: each composes its text into a buffer the test hands it, with
// no bus, no lock and no library state, and never writes past the buffer it was given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <string>

#include "command_cases.h"
#include "protocol.h"

namespace {

using kx81::DWord;
using kx81::MaskedByte;
using kx81::RawByte;
using kx81::Word;

/// A builder call and the text it composes; null: the builder refuses its arguments.
struct BuildCase {
  const char* name;
  std::function<bool(std::span<char>)> build;
  const char* text;
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name << " \"" << (c.text ? c.text : "-") << '"'; }

BuildCase Header(const char* name, std::int16_t channel, std::int16_t opcode, bool read, const char* text) {
  return {name, [=](std::span<char> out) { return kx81::BuildHeader(out, channel, opcode, read); }, text};
}

template <typename... Args>
BuildCase Command(const char* name, std::int16_t channel, std::uint8_t opcode, bool read, const char* text,
                  Args... args) {
  return {name, [=](std::span<char> out) { return kx81::ComposeCommand(out, channel, opcode, read, {args...}); },
          text};
}

const BuildCase kCases[] = {
    Header("HeaderRead3", 3, 0x12, true, "<00000812"),
    Header("HeaderWrite0", 0, 0x93, false, ">00000193"),
    Header("HeaderRead17", 17, 0x20, true, "<01000220"),
    Header("HeaderRead26", 26, 0x00, true, "<01040000"),
    Header("HeaderWrite31", 31, 0xb0, false, ">018000b0"),
    Header("HeaderWrite4095", 4095, 0xff, false, ">ff8000ff"),
    Header("HeaderRead288", 0x120, 0x0a, true, "<1200010a"),
    Header("HeaderOpcodeMasked", 1, 0x1a5, true, "<000002a5"),
    Command("EepromAddress", 17, 0x20, true, "<010002200010", Word(0x0010)),
    Command("DacTypeAndValue", 31, 0xb0, false, ">018000b0021234", RawByte(2), Word(0x1234)),
    Command("NegativeValue", 1, 0xb0, false, ">000002b001ffff", RawByte(1), Word(0xffff)),
    Command("UnmaskedByte", 2, 0xb2, false, ">000004b2123", RawByte(0x123)),
    Command("MaskedByte", 2, 0xb1, false, ">000004b123", MaskedByte(0x123)),
    Command("DoubleWord", 1, 0xa2, false, ">000002a27fff01020304", Word(0x7fff), DWord(0x01020304u)),
    Command("NoArguments", 4, 0x68, true, "<00001068"),
    {"Data128", [](std::span<char> o) { return kx81::Compose(o, "R1D%d", 128); }, "R1D128"},
    {"ChannelNegative", [](std::span<char> o) { return kx81::Compose(o, "S%d", -16); }, "S-16"},
    {"OpModesAS", [](std::span<char> o) { return kx81::ComposeOpModes(o, 0x41); }, "C1A1B0Z0E0Y0S1"},
    {"OpModesUnusedBit", [](std::span<char> o) { return kx81::ComposeOpModes(o, 0x20); }, "C1A0B0Z0E0Y0S0"},
    {"OpModesAll", [](std::span<char> o) { return kx81::ComposeOpModes(o, -1); }, "C1A1B1Z1E1Y1S1"},
    {"CalModeTR", [](std::span<char> o) { return kx81::ComposeCalMode(o, 0); }, "C2TR"},
    {"CalModeMX", [](std::span<char> o) { return kx81::ComposeCalMode(o, 8); }, "C2MX"},
    {"CalModeNine", [](std::span<char> o) { return kx81::ComposeCalMode(o, 9); }, nullptr},
    {"CalModeNegative", [](std::span<char> o) { return kx81::ComposeCalMode(o, -1); }, nullptr},
    {"Gain", [](std::span<char> o) { return kx81::ComposeGain(o, 1.5f, false); }, "G1.5000"},
    {"GainVariableNegative", [](std::span<char> o) { return kx81::ComposeGain(o, -2.5f, true); }, "G*2.5000"},
    {"GainTruncated", [](std::span<char> o) { return kx81::ComposeGain(o, 100.1f, false); }, "G100.0999"},
    {"GainLargest", [](std::span<char> o) { return kx81::ComposeGain(o, 32767.99f, true); }, "G*32767.9902"},
    {"GainAtTheLimit", [](std::span<char> o) { return kx81::ComposeGain(o, 32768.0f, false); }, nullptr},
    {"GainNaN",
     [](std::span<char> o) { return kx81::ComposeGain(o, std::numeric_limits<float>::quiet_NaN(), false); },
     nullptr},
};

constexpr char kGuard = '#';

class Builders : public ::testing::TestWithParam<BuildCase> {
 protected:
  // Runs the builder on the first `size` characters of a guarded buffer.
  bool BuildInto(std::size_t size) {
    std::memset(buffer_, kGuard, sizeof buffer_);
    return GetParam().build(std::span<char>(buffer_, size));
  }
  bool GuardIntact(std::size_t size) const {
    for (std::size_t i = size; i < sizeof buffer_; ++i) {
      if (buffer_[i] != kGuard) return false;
    }
    return true;
  }

  char buffer_[300];
};

TEST_P(Builders, ComposeTheirTextIntoTheCallersBuffer) {
  const BuildCase& c = GetParam();
  const bool built = BuildInto(256);
  EXPECT_TRUE(GuardIntact(256));
  if (c.text == nullptr) {
    EXPECT_FALSE(built);
    return;
  }
  ASSERT_TRUE(built);
  EXPECT_STREQ(buffer_, c.text);
  EXPECT_EQ(buffer_[std::strlen(c.text) + 1], kGuard);  // the text and its zero byte, nothing more
}

TEST_P(Builders, FitExactlyAndRefuseOneCharacterLess) {
  const BuildCase& c = GetParam();
  if (c.text == nullptr) GTEST_SKIP() << "refused at any size";
  const std::size_t need = std::strlen(c.text) + 1;
  ASSERT_TRUE(BuildInto(need));
  EXPECT_STREQ(buffer_, c.text);
  EXPECT_FALSE(BuildInto(need - 1));
  EXPECT_TRUE(GuardIntact(need - 1));
  EXPECT_FALSE(BuildInto(0));
  EXPECT_TRUE(GuardIntact(0));
}

INSTANTIATE_TEST_SUITE_P(Texts, Builders, ::testing::ValuesIn(kCases), kxtest::CaseName());

TEST(Header, EverySlotWordIsOneHot) {
  char out[16];
  for (std::int16_t slot = 0; slot < 16; ++slot) {
    ASSERT_TRUE(kx81::BuildHeader(out, slot, 0, false));
    const std::string word(out + 3, 4);
    EXPECT_EQ(std::stoul(word, nullptr, 16), 1ul << slot) << word;
  }
}

TEST(AppendHex, AddsToTheTextAndLeavesItWhenTheDigitsDoNotFit) {
  char out[16] = "<0000";
  ASSERT_TRUE(kx81::AppendHex(out, 0xab, 2));
  EXPECT_STREQ(out, "<0000ab");
  EXPECT_FALSE(kx81::AppendHex(out, 0x12345678, 9));
  EXPECT_STREQ(out, "<0000ab");
  std::memset(out, 'a', sizeof out);  // no zero byte at all: nothing to append to
  EXPECT_FALSE(kx81::AppendHex(out, 1, 2));
  EXPECT_EQ(out[15], 'a');
}

struct ReplyCase {
  const char* name;
  std::string reply;
  std::int16_t byte4, byte5, word;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ReplyFields : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyFields, DecodeSignedBytesAndTheWordHighByteFirst) {
  const ReplyCase& c = GetParam();
  EXPECT_EQ(kx81::ReplyByte(c.reply.data(), 4), c.byte4);
  EXPECT_EQ(kx81::ReplyByte(c.reply.data(), 5), c.byte5);
  EXPECT_EQ(kx81::ReplyWord(c.reply.data()), c.word);
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyFields,
                         ::testing::Values(ReplyCase{"Small", std::string("\0\0\0\0\x01\x00", 6), 1, 0, 256},
                                           ReplyCase{"SignBits", std::string("\0\0\0\0\xff\xfe", 6), -1, -2, -2},
                                           ReplyCase{"MostNegative", std::string("\0\0\0\0\x80\x00", 6), -128, 0,
                                                     -32768},
                                           ReplyCase{"Mixed", std::string("\xaa\xaa\xaa\xaa\x12\x34", 6), 0x12,
                                                     0x34, 0x1234}),
                         kxtest::CaseName());

}  // namespace
