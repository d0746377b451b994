// Channel primitives: command texts and masks, reply decoding, the command-status check and
// when each read stores its value.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "fake_board.h"
#include "kx81cal.h"

namespace {

using kxtest::Board;
using kxtest::Routine;

struct WriteCase {
  const char* name;
  std::function<std::int32_t()> call;
  const char* text;    // the command
  const char* status;  // the command-status read that follows
};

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
    ::testing::Values(
        WriteCase{"TestAbal", [] { return kx81DoTestAbal(0); }, ">00000193", "<00000100"},
        WriteCase{"TestAzro", [] { return kx81DoTestAzro(1); }, ">00000292", "<00000200"},
        WriteCase{"LdHwCalUnmasked", [] { return kx81LdHwCal(2, 0x123); }, ">000004b2123", "<00000400"},
        WriteCase{"FeCodeMasked", [] { return kx81SelFeCode(2, 0x123); }, ">000004b123", "<00000400"},
        WriteCase{"GainByCode", [] { return kx81SelGainByCode(2, 5); }, ">0000049405", "<00000400"},
        WriteCase{"FiltByCode", [] { return kx81SelFiltByCode(3, 0x1ff); }, ">00000895ff", "<00000800"},
        WriteCase{"VexcByCode", [] { return kx81SelVexcByCode(16, 7); }, ">0100019607", "<01000100"},
        WriteCase{"IexcByCode", [] { return kx81SelIexcByCode(4095, -1); }, ">ff800097ff", "<ff800000"},
        WriteCase{"WrDac", [] { return kx81WrDac(1, 1, -1); }, ">000002b001ffff", "<00000200"},
        WriteCase{"WrDacUnmaskedType", [] { return kx81WrDac(31, 0x102, 0x1234); }, ">018000b01021234",
                  "<01800000"},
        WriteCase{"VcalAttn", [] { return kx81SelVcalAttnState(5, 0x302); }, ">000020e202", "<00002000"},
        WriteCase{"SysModeAllBits", [] { return kx81SelSysMode(0, 0xff); }, ">000001e5fb", "<00000100"},
        WriteCase{"SysModeZero", [] { return kx81SelSysMode(0, 0); }, ">000001e502", "<00000100"},
        WriteCase{"SysModeHighByte", [] { return kx81SelSysMode(0, 0x1f04); }, ">000001e502", "<00000100"},
        WriteCase{"DebugMode", [] { return kx81SelDebugMode(6, 0x1a5); }, ">000040e6a5", "<00004000"},
        WriteCase{"SysMode2", [] { return kx81SelSysMode2(7, 0x80); }, ">000080e980", "<00008000"}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Timing { Early, OnSuccess };

struct ReadCase {
  const char* name;
  std::function<std::int32_t(std::int16_t*)> call;
  const char* text;
  std::size_t replyLength;
  std::vector<std::uint8_t> replyAt4;
  std::int16_t value;
  Timing timing;
};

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
    ::testing::Values(
        ReadCase{"CommandSet", [](auto* p) { return kx81RdCommandSet(3, p); }, "<0000080b", 6, {0x00, 0x02}, 2,
                 Timing::Early},
        ReadCase{"DigType", [](auto* p) { return kx81RdDigType(3, p); }, "<0000080a", 6, {0x33, 0xfe}, -2,
                 Timing::Early},
        ReadCase{"AdcBits", [](auto* p) { return kx81RdAdcBits(3, p); }, "<0000081a", 6, {0x00, 0x10}, 16,
                 Timing::OnSuccess},
        ReadCase{"CcAdcBits", [](auto* p) { return kx81RdCcAdcBits(3, p); }, "<0000086a", 6, {0x00, 0x80}, -128,
                 Timing::OnSuccess},
        ReadCase{"UncalMap", [](auto* p) { return kx81RdUncalMap(3, p); }, "<0000082f", 6, {0x01, 0x0f}, 15,
                 Timing::Early},
        ReadCase{"Dac", [](auto* p) { return kx81RdDac(5, 0x101, p); }, "<0000203001", 6, {0x12, 0x34}, 0x1234,
                 Timing::OnSuccess},
        ReadCase{"DacNegative", [](auto* p) { return kx81RdDac(5, 1, p); }, "<0000203001", 6, {0x80, 0x00},
                 -32768, Timing::OnSuccess},
        ReadCase{"SysMode", [](auto* p) { return kx81RdSysMode(3, p); }, "<00000865", 5, {0x83}, -125,
                 Timing::Early},
        ReadCase{"DebugMode", [](auto* p) { return kx81RdDebugMode(3, p); }, "<00000866", 5, {0x21}, 0x21,
                 Timing::Early},
        ReadCase{"SysMode2", [](auto* p) { return kx81RdSysMode2(3, p); }, "<00000869", 6, {0x42, 0x99}, 0x42,
                 Timing::Early}),
    [](const auto& info) { return std::string(info.param.name); });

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
  Board().Reply(std::string("\0\0\0\0" "2.0\0", 8));
  Board().CmdStatus(1);
  char text[16] = "old";
  EXPECT_EQ(kx81RdFwRev(4, text), 64);
  EXPECT_STREQ(text, "2.0");
}

}  // namespace
