// ASCII system commands: the texts sent and the decoding of their replies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "fake_board.h"
#include "kx81cal.h"

namespace {

using kxtest::Board;
using kxtest::Routine;

struct CommandCase {
  const char* name;
  std::function<std::int32_t()> call;
  const char* text;
};

class AsciiCommand : public ::testing::TestWithParam<CommandCase> {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_P(AsciiCommand, SendsTheTextAndNoStatusRead) {
  ASSERT_EQ(GetParam().call(), 0);
  EXPECT_EQ(Board().sent, std::vector<std::string>{GetParam().text});
  EXPECT_EQ(Board().Count(Routine::Receive), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AsciiCommand,
    ::testing::Values(
        CommandCase{"Azro", [] { return kx81DoAzro(); }, "B2"},
        CommandCase{"ResetCal", [] { return kx81ResetCal(); }, "C0"},
        CommandCase{"OpModesA_S", [] { return kx81SelectOpModes(0x41); }, "C1A1B0Z0E0Y0S1"},
        CommandCase{"OpModesUnusedBit", [] { return kx81SelectOpModes(0x20); }, "C1A0B0Z0E0Y0S0"},
        CommandCase{"OpModesAll", [] { return kx81SelectOpModes(-1); }, "C1A1B1Z1E1Y1S1"},
        CommandCase{"OpModesBZEY", [] { return kx81SelectOpModes(0x1e); }, "C1A0B1Z1E1Y1S0"},
        CommandCase{"Channel", [] { return kx81SelectChannel(12); }, "S12"},
        CommandCase{"ChannelMax", [] { return kx81SelectChannel(4095); }, "S4095"},
        CommandCase{"CalTR", [] { return kx81SetCalMode(0); }, "C2TR"},
        CommandCase{"CalVC", [] { return kx81SetCalMode(1); }, "C2VC"},
        CommandCase{"CalR1", [] { return kx81SetCalMode(2); }, "C2R1"},
        CommandCase{"CalR2", [] { return kx81SetCalMode(3); }, "C2R2"},
        CommandCase{"CalS1", [] { return kx81SetCalMode(4); }, "C2S1"},
        CommandCase{"CalS2", [] { return kx81SetCalMode(5); }, "C2S2"},
        CommandCase{"CalMV", [] { return kx81SetCalMode(6); }, "C2MV"},
        CommandCase{"CalMI", [] { return kx81SetCalMode(7); }, "C2MI"},
        CommandCase{"CalMX", [] { return kx81SetCalMode(8); }, "C2MX"},
        CommandCase{"Filter", [] { return kx81SetFilter(10000); }, "F10000"},
        CommandCase{"FilterNegative", [] { return kx81SetFilter(-70000); }, "F-70000"},
        CommandCase{"Gain", [] { return kx81SetGain(1.5f, 0); }, "G1.5000"},
        CommandCase{"GainVariableNegative", [] { return kx81SetGain(-2.5f, 1); }, "G*2.5000"},
        CommandCase{"GainTruncated", [] { return kx81SetGain(100.1f, 0); }, "G100.0999"},
        CommandCase{"GainSmall", [] { return kx81SetGain(0.001f, 0); }, "G0.0010"},
        CommandCase{"GainLargest", [] { return kx81SetGain(32767.99f, 7); }, "G*32767.9902"},
        CommandCase{"Iexc", [] { return kx81SetIexc(4); }, "I4"},
        CommandCase{"Vexc", [] { return kx81SetVexc(-5); }, "V-5"}),
    [](const auto& info) { return std::string(info.param.name); });

class AsciiRead : public ::testing::Test {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_F(AsciiRead, SerialNumberKeepsAtMostEightCharacters) {
  Board().Reply("SN012345\r\nextra");
  char buf[32];
  std::memset(buf, 'z', sizeof buf);
  ASSERT_EQ(kx81RdSerialNumber(buf), 0);
  EXPECT_STREQ(buf, "SN012345");
  EXPECT_EQ(buf[9], 'z');  // nothing past the text's zero byte
  EXPECT_EQ(Board().sent, std::vector<std::string>{"Q57"});
  EXPECT_EQ(Board().calls[1].count, 8);
}

TEST_F(AsciiRead, SysIdCopiesLineEndsAndStopsAtTwelve) {
  Board().Reply("V2.10 8100\r\n");
  char buf[32] = {};
  ASSERT_EQ(kx81RdSysId(buf), 0);
  EXPECT_STREQ(buf, "V2.10 8100\r\n");
  EXPECT_EQ(Board().calls[1].count, 12);
}

TEST_F(AsciiRead, SysConfigCopies32BytesWhateverArrived) {
  char older[32];
  for (int i = 0; i < 32; ++i) older[i] = static_cast<char>(0xa0 + i);
  Board().Reply(std::string(older, 32));
  std::int16_t buf[16] = {};
  ASSERT_EQ(kx81RdSysConfig(buf), 0);
  Board().Reply(std::string("\x01\x00\x02", 3));  // a short reply: the rest is older content
  ASSERT_EQ(kx81RdSysConfig(buf), 0);
  unsigned char bytes[32];
  std::memcpy(bytes, buf, 32);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x00);
  EXPECT_EQ(bytes[2], 0x02);
  for (int i = 3; i < 32; ++i) EXPECT_EQ(bytes[i], 0xa0 + i) << i;
  EXPECT_EQ(Board().sent.back(), "Q2");
}

TEST_F(AsciiRead, DataSamplesAreTheInstrumentsBytesLowFirst) {
  Board().Reply(std::string("\x34\x12\xff\xff\x00\x80", 6));
  std::int16_t samples[4] = {7, 7, 7, 7};
  ASSERT_EQ(kx81RdData(samples, 3), 0);
  EXPECT_EQ(Board().sent, std::vector<std::string>{"R1D3"});
  EXPECT_EQ(Board().calls[1].count, 6);
  EXPECT_EQ(samples[0], 0x1234);
  EXPECT_EQ(samples[1], -1);
  EXPECT_EQ(samples[2], -32768);
  EXPECT_EQ(samples[3], 7);
}

TEST_F(AsciiRead, DataOf128SamplesFillsTheWholeReceiveBuffer) {
  std::string reply(256, '\0');
  for (int i = 0; i < 256; ++i) reply[static_cast<std::size_t>(i)] = static_cast<char>(i);
  Board().Reply(reply);
  std::int16_t samples[129] = {};
  samples[128] = 99;
  ASSERT_EQ(kx81RdData(samples, 128), 0);
  EXPECT_EQ(Board().sent, std::vector<std::string>{"R1D128"});
  EXPECT_EQ(Board().calls[1].count, 256);
  EXPECT_EQ(std::memcmp(samples, reply.data(), 256), 0);
  EXPECT_EQ(samples[128], 99);
}

TEST_F(AsciiRead, FailuresLeaveTheBufferUntouched) {
  char text[16] = "keep";
  std::int16_t words[16] = {5};
  Board().Reply("SN999999");
  Board().statusBytes = {0x44};
  EXPECT_EQ(kx81RdSerialNumber(text), 0x00040040);
  Board().failures.push_back({Routine::Receive, 6});
  EXPECT_EQ(kx81RdSysId(text), 0x06000020);
  Board().srqStates = {0};
  EXPECT_EQ(kx81RdSysConfig(words), 32);
  Board().failures.push_back({Routine::Send, 3});
  EXPECT_EQ(kx81RdData(words, 4), 0x03000020);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(words[0], 5);
}

}  // namespace
