// Data transfer through the exported routines: how end modes make up the message the
// instrument gets, and how a read stops at EOI or at the count.
#include <string>

#include "bus_test_util.h"
#include "kxtest/scripted_bus.h"

namespace {

using namespace gpibdrv_test;
using TransferTest = kxtest::ScriptedBusTest;

// The simulated board's input buffer: the longest message it hands to an instrument.
constexpr std::size_t kBoardInputBytes = 64 * 1024;

struct ReadCase {
  const char* name;
  const char* reply;
  long count;
  int termination;
  const char* first;  // bytes of the first read
  bool firstEnd;      // END in ibsta after it
  const char* rest;   // what a second, large read still gets
};

class ReadStopTest : public kxtest::ScriptedBusTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadStopTest, ReadStopsAtEoiOrCountAndKeepsTheRest) {
  const ReadCase& c = GetParam();
  instrument->expect().reply(c.reply);
  SendText("Q?");
  EXPECT_EQ(ReceiveText(c.count, c.termination), c.first);
  EXPECT_FALSE(Failed());
  EXPECT_EQ((ibsta & GPIB_END) != 0, c.firstEnd);
  EXPECT_EQ(ibcnt, static_cast<int>(std::string(c.first).size()));
  if (*c.rest != '\0') {
    EXPECT_EQ(ReceiveText(64), c.rest);
    EXPECT_TRUE(ibsta & GPIB_END);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadStopTest,
    ::testing::Values(ReadCase{"WholeReplyEndsAtEoi", "1.234\n", 64, GPIB_STOPend, "1.234\n", true, ""},
                      ReadCase{"CountStopsFirst", "1.234\n", 3, GPIB_STOPend, "1.2", false, "34\n"},
                      ReadCase{"CountEqualsReply", "OK", 2, GPIB_STOPend, "OK", true, ""},
                      ReadCase{"EndOfStringByte", "A,B\n", 64, ',', "A,", true, "B\n"},
                      ReadCase{"BinaryBytes", "\x01\x7f\xff", 64, GPIB_STOPend, "\x01\x7f\xff", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, ZeroCountReadTakesNothing) {
  instrument->expect().reply("AB");
  SendText("Q?");
  EXPECT_EQ(ReceiveText(0), "");
  EXPECT_FALSE(Failed());
  EXPECT_EQ(ReceiveText(8), "AB");
}

TEST_F(TransferTest, ReadWithNothingToSayTimesOut) {
  SendText("S1");
  EXPECT_EQ(ReceiveText(16), "");
  EXPECT_TRUE(Failed());
  EXPECT_TRUE(ibsta & GPIB_TIMO);
  EXPECT_EQ(iberr, GPIB_EABO);
}

TEST_F(TransferTest, NewCommandDiscardsUnreadOutput) {
  instrument->expect().reply("ABCDEF");
  SendText("Q?");
  EXPECT_EQ(ReceiveText(2), "AB");
  SendText("S1");
  EXPECT_EQ(ReceiveText(16), "");
  EXPECT_EQ(iberr, GPIB_EABO);
}

struct SendCase {
  const char* name;
  std::vector<std::pair<std::string, int>> sends;  // text and end mode, in order
  std::vector<std::string> messages;                 // what the instrument got
};

class EndModeTest : public kxtest::ScriptedBusTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(EndModeTest, EndModesMakeUpTheMessage) {
  for (const auto& [text, mode] : GetParam().sends) {
    SendText(text, mode);
    ASSERT_FALSE(Failed());
    EXPECT_EQ(ibcntl, static_cast<long>(text.size()));
  }
  EXPECT_EQ(instrument->messages(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Sends, EndModeTest,
    ::testing::Values(SendCase{"LinefeedWithEoi", {{"G2", GPIB_NLend}}, {"G2"}},
                      SendCase{"EoiWithLastByteDropsLinefeed", {{"G2\n", GPIB_DABend}}, {"G2"}},
                      SendCase{"EoiWithLastByteKeepsOtherBytes", {{"G2", GPIB_DABend}}, {"G2"}},
                      SendCase{"NoEndAccumulates", {{"R1", GPIB_NULLend}, {"D128", GPIB_NLend}}, {"R1D128"}},
                      SendCase{"NoEndAloneSendsNothing", {{"R1", GPIB_NULLend}}, {}},
                      SendCase{"EmptyMessage", {{"", GPIB_NLend}}, {""}},
                      SendCase{"TwoMessages", {{"S1", GPIB_NLend}, {"G?", GPIB_NLend}}, {"S1", "G?"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, EndlessSendsWithoutEndKeepTheDriversMemoryBounded) {
  // A controller that never ends its message must not grow the board's input without bound:
  // the message is cut at the board's limit, and the bytes after it are still counted as sent.
  const std::string chunk(64 * 1024, 'G');
  for (int i = 0; i < 32; ++i) {
    SendText(chunk, GPIB_NULLend);
    ASSERT_FALSE(Failed());
    EXPECT_EQ(ibcntl, static_cast<long>(chunk.size()));
  }
  SendText(chunk, GPIB_NLend);
  const std::vector<std::string> messages = instrument->messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], std::string(kBoardInputBytes, 'G'));
}

TEST_F(TransferTest, DllReceiveReportsEndAndCountIntoTheCallersVariables) {
  instrument->expect().reply("12345");
  std::int16_t sta = 0;
  std::int16_t err = -1;
  std::int32_t cnt = 0;
  DllSend(kBoard, kAddress, "Q?", 2, GPIB_NLend, &sta, &err, &cnt);
  EXPECT_EQ(cnt, 2);
  char buffer[8] = "-------";
  DllReceive(kBoard, kAddress, buffer, 7, GPIB_STOPend, &sta, &err, &cnt);
  EXPECT_EQ(static_cast<std::uint16_t>(sta), GPIB_CMPL | GPIB_END);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(cnt, 5);
  // Bytes beyond the reply keep what the caller had there.
  EXPECT_STREQ(buffer, "12345--");
  EXPECT_EQ(ibcntl, 5);
}

}  // namespace
