// EEPROM element and block transfers: command texts, byte orders, formats, checksums and the
// command-status read after every element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command_cases.h"
#include "fake_board.h"
#include "kx81cal.h"

namespace {

using kxtest::Board;
using kxtest::Routine;
using Texts = std::vector<std::string>;

class Eeprom : public ::testing::Test {
 protected:
  // Queues the reply of an element read and the status word 0 of the read that follows it.
  static void Element(std::size_t n, std::initializer_list<std::uint8_t> value) {
    Board().ReplyAt4(n, value);
    Board().CmdStatus(0);
  }
  // Queues the status word 0 for n element writes.
  static void Accept(int n) {
    for (int k = 0; k < n; ++k) Board().CmdStatus(0);
  }
  // The element commands sent; each must be followed by the status read of its channel.
  static Texts Elements() {
    const Texts& sent = Board().sent;
    Texts elements;
    for (std::size_t k = 0; k < sent.size(); k += 2) {
      elements.push_back(sent[k]);
      EXPECT_LT(k + 1, sent.size()) << sent[k] << " without its status read";
      if (k + 1 < sent.size()) {
        EXPECT_EQ(sent[k + 1], "<" + sent[k].substr(1, 6) + "00");
      }
    }
    return elements;
  }

  kxtest::FakeBoardScope scope;
};

TEST_F(Eeprom, ElementReadsDecodeLowByteFirst) {
  Element(5, {0xc8});
  Element(6, {0x12, 0x34});
  Element(8, {0x01, 0x02, 0x03, 0x04});
  std::uint16_t b = 0, w = 0;
  std::uint32_t d = 0;
  ASSERT_EQ(kx81RdEeByte(17, 0x10, &b), 0);
  ASSERT_EQ(kx81RdEeWord(17, 0x11, &w), 0);
  ASSERT_EQ(kx81RdEeDWord(17, -1, &d), 0);
  EXPECT_EQ(b, 0xffc8);  // sign-extended
  EXPECT_EQ(w, 0x3412);
  EXPECT_EQ(d, 0x04030201u);
  EXPECT_EQ(Elements(), (Texts{"<010002200010", "<010002210011", "<01000222ffff"}));
  // Each element is Send, Receive, WaitSRQ, serial poll, then the same for its status read.
  EXPECT_EQ(Board().calls[1].count, 5);
  EXPECT_EQ(Board().calls[9].count, 6);
  EXPECT_EQ(Board().calls[17].count, 8);
  EXPECT_EQ(Board().Count(Routine::Send), 6u);
}

TEST_F(Eeprom, ElementWritesSendMostSignificantDigitsFirst) {
  Accept(3);
  ASSERT_EQ(kx81WrEeByte(1, 0x10, 0x1234), 0);
  ASSERT_EQ(kx81WrEeWord(1, 0x20, 0xbeef), 0);
  ASSERT_EQ(kx81WrEeDWord(1, 0x7fff, 0x01020304u), 0);
  EXPECT_EQ(Elements(), (Texts{">000002a0001034", ">000002a10020beef", ">000002a27fff01020304"}));
}

TEST_F(Eeprom, ElementFailuresAreReturnedAndNothingIsStored) {
  std::uint16_t w = 9;
  std::uint32_t d = 9;
  Board().ReplyAt4(6, {1, 2});
  Board().statusBytes = {0x42};
  EXPECT_EQ(kx81RdEeWord(0, 0, &w), 0x00020040);
  Board().failures.push_back({Routine::Receive, 6});
  EXPECT_EQ(kx81RdEeDWord(0, 0, &d), 0x06000020);
  Board().failures.push_back({Routine::Send, 2});
  EXPECT_EQ(kx81WrEeByte(0, 0, 1), 0x02000020);
  EXPECT_EQ(w, 9);
  EXPECT_EQ(d, 9u);
  EXPECT_EQ(Board().Count(Routine::Send), 3u);  // no status read after a failed transfer
}

TEST_F(Eeprom, ARefusedElementIs64AndAReadStoresNothing) {
  std::uint16_t w = 9;
  Board().ReplyAt4(6, {1, 2});
  Board().CmdStatus(0x0010);
  EXPECT_EQ(kx81RdEeWord(0, 0x7ff, &w), 64);
  EXPECT_EQ(w, 9);
  Board().CmdStatus(0x0010);
  EXPECT_EQ(kx81WrEeDWord(0, 0x7fe, 1), 64);
  EXPECT_EQ(Board().sent, (Texts{"<0000012107ff", "<00000100", ">000001a207fe00000001", "<00000100"}));
}

TEST_F(Eeprom, BlockStopsAtTheFirstRefusedElement) {
  unsigned char out[3] = {1, 2, 3};
  Accept(1);
  Board().CmdStatus(0x0004);
  EXPECT_EQ(kx81WrEeBlock(0, 0, out, "2b c"), 64);
  EXPECT_EQ(Elements(), (Texts{">000001a0000001", ">000001a0000102"}));
  EXPECT_EQ(out[2], 3);  // the checksum element was not reached
  Board().sent.clear();
  unsigned char in[2] = {7, 7};
  Element(5, {0xaa});
  Board().ReplyAt4(5, {0xbb});
  Board().CmdStatus(0x0010);
  EXPECT_EQ(kx81RdEeBlock(0, 0x7ff, in, "2b"), 64);
  EXPECT_EQ(in[0], 0xaa);
  EXPECT_EQ(in[1], 7);
  EXPECT_EQ(Board().sent.size(), 4u);
}

TEST_F(Eeprom, BlockWriteInsertsTheSectionChecksum) {
  unsigned char buf[3] = {0x12, 0x34, 0x00};
  Accept(3);
  ASSERT_EQ(kx81WrEeBlock(1, 0x0010, buf, "2b c"), 0);
  EXPECT_EQ(Elements(), (Texts{">000002a0001012", ">000002a0001134", ">000002a00012ba"}));
  EXPECT_EQ(buf[2], 0xba);
}

TEST_F(Eeprom, ChecksumIsInTheBufferEvenWhenItsWriteFails) {
  unsigned char buf[3] = {0x12, 0x34, 0x00};
  Accept(2);
  Board().statusBytes = {0x40, 0x40, 0x40, 0x40, 0x48};  // the third element's completion
  EXPECT_EQ(kx81WrEeBlock(1, 0x0010, buf, "2b c"), 0x00080040);
  EXPECT_EQ(buf[2], 0xba);
  EXPECT_EQ(Board().sent.back(), ">000002a00012ba");
}

TEST_F(Eeprom, BlockWriteOfEveryKind) {
  unsigned char buf[16];
  const std::uint16_t i = 0x1234;
  const std::uint32_t l = 0x89abcdefu;
  const float f = 1.0f;  // 0x3f800000, in memory 00 00 80 3f on this host
  buf[0] = 0x05;
  std::memcpy(buf + 1, &i, 2);
  std::memcpy(buf + 3, &l, 4);
  std::memcpy(buf + 7, &f, 4);
  Accept(6);
  ASSERT_EQ(kx81WrEeBlock(0, 0x100, buf, "B I L F C c"), 0);
  unsigned sum = 0x05 + 0x12 + 0x34 + 0x89 + 0xab + 0xcd + 0xef + 0x80 + 0x3f;
  const unsigned check = (0x100 - (sum & 0xff)) & 0xff;
  char last[32];
  std::snprintf(last, sizeof last, ">000001a0010b%02x", check);
  EXPECT_EQ(Elements(), (Texts{">000001a0010005", ">000001a101011234", ">000001a2010389abcdef",
                                 ">000001a201070000803f", last, ">000001a0010c00"}));
  EXPECT_EQ(buf[11], check);
  EXPECT_EQ(buf[12], 0x00);  // a c straight after a c: the new section is empty
  unsigned total = 0;
  for (int k = 0; k < 12; ++k) total += buf[k];
  EXPECT_EQ(total % 256, 0u);
}

TEST_F(Eeprom, BlockReadPutsIntegersInHostOrderAndFloatsUnchanged) {
  Element(5, {0xc8});
  Element(6, {0x12, 0x34});
  Element(8, {0x01, 0x02, 0x03, 0x04});
  Element(8, {0x00, 0x00, 0x80, 0x3f});
  Element(5, {0x77});
  unsigned char buf[12] = {};
  ASSERT_EQ(kx81RdEeBlock(2, 0x20, buf, "bilfc"), 0);
  std::uint16_t i = 0;
  std::uint32_t l = 0;
  float f = 0;
  std::memcpy(&i, buf + 1, 2);
  std::memcpy(&l, buf + 3, 4);
  std::memcpy(&f, buf + 7, 4);
  EXPECT_EQ(buf[0], 0xc8);
  EXPECT_EQ(i, 0x1234);  // while the word read of the same reply gives 0x3412
  EXPECT_EQ(l, 0x01020304u);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(buf[11], 0x77);  // returned as it is, not verified
  EXPECT_EQ(Elements(), (Texts{"<000004200020", "<000004210021", "<000004220023", "<000004220027",
                               "<00000420002b"}));
}

struct FormatCase {
  const char* name;
  const char* format;
  std::size_t transfers;
  std::int32_t code;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name << " \"" << c.format << '"'; }

class BlockFormat : public Eeprom, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BlockFormat, CountsSpacesAndLetters) {
  unsigned char buf[64] = {};
  // Zero bytes: a whole reply for every element read, and status word 0 for every element.
  for (int k = 0; k < 48; ++k) Board().ReplyAt4(8, {});
  EXPECT_EQ(kx81RdEeBlock(0, 0, buf, GetParam().format), GetParam().code);
  EXPECT_EQ(Elements().size(), GetParam().transfers);
  Board().sent.clear();
  EXPECT_EQ(kx81WrEeBlock(0, 0, buf, GetParam().format), GetParam().code);
  EXPECT_EQ(Elements().size(), GetParam().transfers);
}

INSTANTIATE_TEST_SUITE_P(Formats, BlockFormat,
                         ::testing::Values(FormatCase{"UpperCase", "3B", 3, 0}, FormatCase{"LowerCase", "3b", 3, 0},
                                           FormatCase{"Spaces", " 3 b ", 3, 0}, FormatCase{"CountZero", "0b", 1, 0},
                                           FormatCase{"NoCount", "b", 1, 0}, FormatCase{"TwoDigits", "12b", 12, 0},
                                           FormatCase{"Mixed", "2i 2L", 4, 0}, FormatCase{"Empty", "", 0, 0},
                                           FormatCase{"SpacesOnly", "   ", 0, 0}, FormatCase{"BadLetter", "2x", 0, 16},
                                           FormatCase{"BadSecondItem", "b x", 1, 16},
                                           FormatCase{"CountWithoutLetter", "3", 0, 16},
                                           FormatCase{"TabIsNoSpace", "b\tb", 1, 16},
                                           FormatCase{"Punctuation", "b-", 1, 16}),
                         kxtest::CaseName());

TEST_F(Eeprom, BlockAddressesAdvanceByElementSize) {
  unsigned char buf[16] = {};
  Accept(5);
  ASSERT_EQ(kx81WrEeBlock(0, 0x00fe, buf, "b i l f b"), 0);
  const Texts elements = Elements();
  ASSERT_EQ(elements.size(), 5u);
  const char* addresses[] = {"00fe", "00ff", "0101", "0105", "0109"};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(elements[k].substr(9, 4), addresses[k]);
}

TEST_F(Eeprom, BlockStopsAtTheFirstFailingElement) {
  unsigned char buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Accept(2);
  Board().statusBytes = {0x40, 0x40, 0x40, 0x40, 0x60};  // the third element's completion
  EXPECT_EQ(kx81WrEeBlock(0, 0, buf, "5b"), 0x00200040);
  EXPECT_EQ(Board().sent.size(), 5u);
  Board().sent.clear();
  Element(5, {0xaa});
  Board().srqStates = {1, 1, 0};  // the second element gets no service request
  unsigned char in[4] = {};
  EXPECT_EQ(kx81RdEeBlock(0, 0, in, "4b"), 32);
  EXPECT_EQ(in[0], 0xaa);
  EXPECT_EQ(in[1], 0x00);
  EXPECT_EQ(Board().sent.size(), 3u);
}

}  // namespace
