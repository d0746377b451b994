// ASCII system commands: the texts sent and the decoding of their replies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "command_cases.h"
#include "fake_board.h"
#include "kx81cal.h"

namespace {

using kxtest::Board;
using kxtest::CommandCase;
using kxtest::Routine;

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
    ::testing::ValuesIn(kxtest::AsciiCommandCases()),
    kxtest::CaseName());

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

TEST_F(AsciiRead, SysConfigCopiesThe32BytesUnchanged) {
  char bytes[32];
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<char>(0xa0 + i);
  bytes[3] = '\0';  // binary content, zero bytes included
  Board().Reply(std::string(bytes, 32));
  std::int16_t buf[17] = {};
  buf[16] = 99;
  ASSERT_EQ(kx81RdSysConfig(buf), 0);
  EXPECT_EQ(std::memcmp(buf, bytes, 32), 0);
  EXPECT_EQ(buf[16], 99);
  EXPECT_EQ(Board().sent.back(), "Q2");
  EXPECT_EQ(Board().calls[1].count, 32);
}

// The instrument sends each sample high byte first; the buffer gets the bytes as they came,
// and kx81SampleOf decodes them on any host.
TEST_F(AsciiRead, DataSamplesAreTheInstrumentsBytesAsSent) {
  const std::string reply("\x00\x80\x00\x81\xff\xff\x80\x00\x12\x34", 10);
  Board().Reply(reply);
  std::int16_t samples[6] = {7, 7, 7, 7, 7, 7};
  ASSERT_EQ(kx81RdData(samples, 5), 0);
  EXPECT_EQ(Board().sent, std::vector<std::string>{"R1D5"});
  EXPECT_EQ(Board().calls[1].count, 10);
  EXPECT_EQ(std::memcmp(samples, reply.data(), reply.size()), 0);
  EXPECT_EQ(samples[5], 7);
  const std::int16_t decoded[] = {128, 129, -1, -32768, 0x1234};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(kx81SampleOf(samples, i), decoded[i]) << i;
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
