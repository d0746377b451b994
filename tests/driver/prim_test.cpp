// Channel primitives: command texts and masks, reply decoding, the command-status check and
// when each read stores its value.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "command_cases.h"
#include "fake_board.h"
#include "kx81cal.h"

namespace {

using kxtest::Board;
using kxtest::ReadCase;
using kxtest::Timing;
using kxtest::WriteCase;
using kxtest::Routine;

class PrimitiveWrite : public ::testing::TestWithParam<WriteCase> {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_P(PrimitiveWrite, SendsCommandThenReadsCommandStatus) {
  Board().CmdStatus(0);
  ASSERT_EQ(GetParam().call(), 0);
  EXPECT_EQ(Board().sent, (std::vector<std::string>{GetParam().text, GetParam().status}));
}

TEST_P(PrimitiveWrite, NonZeroCommandStatusIs64) {
  Board().CmdStatus(0x8001);
  EXPECT_EQ(GetParam().call(), 64);
}

TEST_P(PrimitiveWrite, TransferFailureEndsBeforeTheStatusRead) {
  Board().statusBytes = {0x48};
  EXPECT_EQ(GetParam().call(), 0x00080040);
  EXPECT_EQ(Board().sent.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrimitiveWrite,
    ::testing::ValuesIn(kxtest::WriteCases()),
    kxtest::CaseName());

class PrimitiveRead : public ::testing::TestWithParam<ReadCase> {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_P(PrimitiveRead, DecodesTheReplyOnSuccess) {
  const ReadCase& c = GetParam();
  std::string reply(c.replyLength, '\x5a');  // bytes 0-3 are not interpreted
  std::copy(c.replyAt4.begin(), c.replyAt4.end(), reply.begin() + 4);
  Board().Reply(reply);
  Board().CmdStatus(0);
  std::int16_t value = 0x7777;
  ASSERT_EQ(c.call(&value), 0);
  EXPECT_EQ(value, c.value);
  ASSERT_EQ(Board().sent.size(), 2u);
  EXPECT_EQ(Board().sent[0], c.text);
  EXPECT_EQ(Board().calls[1].count, static_cast<long>(c.replyLength));
}

TEST_P(PrimitiveRead, StoresBeforeOrAfterTheStatusCheck) {
  const ReadCase& c = GetParam();
  Board().ReplyAt4(c.replyLength, {0xff, 0xff});
  Board().CmdStatus(0x0100);
  std::int16_t value = 0x7777;
  EXPECT_EQ(c.call(&value), 64);
  EXPECT_EQ(value, c.timing == Timing::Early ? -1 : 0x7777);
}

TEST_P(PrimitiveRead, NeverStoresOnATransferFailure) {
  Board().ReplyAt4(GetParam().replyLength, {0xff, 0xff});
  Board().statusBytes = {0xc0};
  std::int16_t value = 0x7777;
  EXPECT_EQ(GetParam().call(&value), 0x00800040);
  EXPECT_EQ(value, 0x7777);
  EXPECT_EQ(Board().sent.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PrimitiveRead,
    ::testing::ValuesIn(kxtest::ReadCases()),
    kxtest::CaseName());

class CommandStatus : public ::testing::Test {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_F(CommandStatus, StoresTheWordHighByteFirstAndSendsNothingMore) {
  Board().CmdStatus(0x0100);
  std::int16_t word = 0;
  ASSERT_EQ(kx81RdCmdStatus(9, &word), 0);
  EXPECT_EQ(word, 256);
  EXPECT_EQ(Board().sent, std::vector<std::string>{"<00020000"});
}

TEST_F(CommandStatus, FailedReadOfTheWordIsReturnedUnchanged) {
  Board().ReplyAt4(6, {0x00, 0x07});
  Board().srqStates = {1, 0};  // the status read's transaction sees no service request
  std::int16_t bits = 5;
  EXPECT_EQ(kx81RdAdcBits(3, &bits), 32);
  EXPECT_EQ(bits, 5);
  EXPECT_EQ(Board().sent, (std::vector<std::string>{"<0000081a", "<00000800"}));
  Board().ReplyAt4(6, {0x00, 0x07});
  Board().statusBytes = {0x40, 0x41};  // the status read's own completion fails
  EXPECT_EQ(kx81RdDigType(3, &bits), 0x00010040);
  EXPECT_EQ(bits, 7);
}

class FirmwareRevision : public ::testing::Test {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_F(FirmwareRevision, TextFromByteFourAtMostEightCharacters) {
  Board().Reply("\x01\x02\x03\x04" "REV1.23ABCDEFGH");
  Board().CmdStatus(0);
  char text[32];
  std::memset(text, 'z', sizeof text);
  ASSERT_EQ(kx81RdFwRev(4, text), 0);
  EXPECT_STREQ(text, "REV1.23A");
  EXPECT_EQ(text[9], 'z');
  EXPECT_EQ(Board().sent[0], "<00001068");
  EXPECT_EQ(Board().calls[1].count, 12);
}

TEST_F(FirmwareRevision, WrittenBeforeTheStatusCheck) {
  Board().Reply(std::string("\0\0\0\0" "2.0\0\0\0\0\0", 12));
  Board().CmdStatus(1);
  char text[16] = "old";
  EXPECT_EQ(kx81RdFwRev(4, text), 64);
  EXPECT_STREQ(text, "2.0");
}

}  // namespace
