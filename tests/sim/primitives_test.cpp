// Binary primitives and EEPROM element commands: reply lengths, the header echo in bytes
// 0..3, the value bytes, the command-status word, and errors of the message itself.
#include <gtest/gtest.h>

#include "bench.h"
#include "sim/masks.h"

namespace {

using simtest::Bench;
using simtest::Header;

std::uint8_t Byte(const std::string& r, std::size_t i) { return static_cast<std::uint8_t>(r.at(i)); }

struct ReadCase {
  int channel;
  int opcode;
  const char* args;
  std::size_t length;
  std::vector<std::uint8_t> value;  // expected bytes from position 4
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) {
  return os << Header(true, c.channel, c.opcode) << c.args;
}

class Read : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Read, RepliesItsLengthWithEchoAndValue) {
  Bench bench;
  const ReadCase& c = GetParam();
  const std::string header = Header(true, c.channel, c.opcode);
  const auto e = bench.send(header + c.args);
  EXPECT_EQ(e.status, 0x40);
  ASSERT_EQ(e.reply.size(), c.length);
  const unsigned word = 1u << (c.channel % 16);
  EXPECT_EQ(Byte(e.reply, 0), c.channel / 16);
  EXPECT_EQ(Byte(e.reply, 1), word >> 8);
  EXPECT_EQ(Byte(e.reply, 2), word & 0xFF);
  EXPECT_EQ(Byte(e.reply, 3), c.opcode);
  for (std::size_t i = 0; i < c.value.size(); ++i) EXPECT_EQ(Byte(e.reply, 4 + i), c.value[i]) << "byte " << 4 + i;
}

INSTANTIATE_TEST_SUITE_P(Identity, Read, ::testing::Values(
    ReadCase{1, 0x00, "", 6, {0, 0}},
    ReadCase{1, 0x0b, "", 6, {0, 1}},
    ReadCase{1, 0x0a, "", 6, {0, 0}},
    ReadCase{3, 0x0b, "", 6, {0, 2}},
    ReadCase{3, 0x0a, "", 6, {0, 2}},
    ReadCase{17, 0x0b, "", 6, {0, 1}},
    ReadCase{9, 0x0b, "", 6, {0, 3}},
    ReadCase{12, 0x0a, "", 6, {0, 3}},
    ReadCase{1, 0x1a, "", 6, {0, 12}},
    ReadCase{3, 0x1a, "", 6, {0, 16}},
    ReadCase{6, 0x6a, "", 6, {0, 12}},
    ReadCase{1, 0x2f, "", 6, {0, 0}},
    ReadCase{1, 0x65, "", 5, {0x02}},
    ReadCase{1, 0x66, "", 5, {0x00}},
    ReadCase{1, 0x69, "", 6, {0x00, 0x00}},
    ReadCase{1, 0x68, "", 12, {'V', '2', '.', '1', '4', ' ', ' ', ' '}},
    ReadCase{1, 0x30, "05", 6, {0x08, 0x00}},
    ReadCase{1, 0x30, "03", 6, {0x00, 0x00}}));

INSTANTIATE_TEST_SUITE_P(Eeprom, Read, ::testing::Values(
    ReadCase{1, 0x20, "00c4", 5, {0x01}},
    ReadCase{1, 0x20, "013a", 5, {0x3F}},
    ReadCase{1, 0x20, "0139", 5, {0x0F}},
    ReadCase{1, 0x20, "01e5", 5, {0x03}},
    ReadCase{1, 0x20, "01f1", 5, {0x01}},
    ReadCase{3, 0x20, "013a", 5, {0x24}},
    ReadCase{3, 0x20, "01d8", 5, {0x00}},
    ReadCase{1, 0x21, "0139", 6, {0x0F, 0x3F}},
    ReadCase{1, 0x22, "0600", 8, {0, 0, 0, 0}},
    ReadCase{1, 0x20, "07ff", 5, {0xFF}}));

struct StatusCase {
  int channel;
  std::string command;  // after the header's channel: opcode and digits
  std::uint16_t word;
};

std::ostream& operator<<(std::ostream& os, const StatusCase& c) { return os << c.channel << ":" << c.command; }

class CommandStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CommandStatus, RecordsTheLastPrimitivesOutcome) {
  Bench bench;
  const StatusCase& c = GetParam();
  const bool read = std::stoi(c.command.substr(0, 2), nullptr, 16) < 0x80;
  const std::string header = Header(read, c.channel, 0).substr(0, 7);
  EXPECT_EQ(bench.send(header + c.command).status, 0x40) << "the message itself is well formed";
  const std::string status = bench.send(Header(true, c.channel, 0x00)).reply;
  EXPECT_EQ((Byte(status, 4) << 8) | Byte(status, 5), c.word);
  EXPECT_EQ(bench.send(Header(true, c.channel, 0x00)).reply, status) << "reading it changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CommandStatus, ::testing::Values(
    StatusCase{1, "9403", sim::kCmdOk},
    StatusCase{1, "940c", sim::kCmdBadArgument},
    StatusCase{1, "97ff", sim::kCmdBadArgument},
    StatusCase{4, "9700", sim::kCmdBadArgument},
    StatusCase{1, "7f", sim::kCmdUnknownOpcode},
    StatusCase{1, "ff", sim::kCmdUnknownOpcode},
    StatusCase{1, "3001", sim::kCmdBadSelector},
    StatusCase{1, "300b", sim::kCmdBadSelector},
    StatusCase{3, "3005", sim::kCmdBadSelector},
    StatusCase{4, "3004", sim::kCmdBadSelector},
    StatusCase{3, "300b", sim::kCmdOk},
    StatusCase{1, "b0051000", sim::kCmdBadArgument},
    StatusCase{1, "b003f000", sim::kCmdBadArgument},
    StatusCase{1, "b003f001", sim::kCmdOk},
    StatusCase{1, "b200", sim::kCmdOk},
    StatusCase{1, "b204", sim::kCmdBadArgument},
    StatusCase{1, "b20123", sim::kCmdBadArgument},
    StatusCase{1, "b109", sim::kCmdBadArgument},
    StatusCase{17, "b101", sim::kCmdBadArgument},
    StatusCase{1, "e204", sim::kCmdBadArgument},
    StatusCase{1, "200800", sim::kCmdEepromAddress},
    StatusCase{1, "2107ff", sim::kCmdEepromAddress},
    StatusCase{1, "2207fc", sim::kCmdOk},
    StatusCase{1, "a0080012", sim::kCmdEepromAddress},
    StatusCase{1, "a107ff1234", sim::kCmdEepromAddress},
    StatusCase{9, "9403", sim::kCmdNotOnThisCard},
    StatusCase{12, "3003", sim::kCmdNotOnThisCard},
    StatusCase{9, "e5ff", sim::kCmdOk},
    StatusCase{3, "93", sim::kCmdBadArgument}));

TEST(CommandStatus, NextGoodPrimitiveClearsIt) {
  Bench bench;
  bench.send(Header(false, 1, 0x94) + "0c");
  EXPECT_EQ(bench.card(1).commandStatus, sim::kCmdBadArgument);
  bench.send(Header(false, 1, 0x94) + "01");
  EXPECT_EQ(bench.card(1).commandStatus, sim::kCmdOk);
  EXPECT_EQ(bench.send(Header(false, 1, 0x94) + "01").status, 0x40);
}

struct MalformedCase {
  std::string message;
  std::uint8_t status;
  std::size_t replyLength;
};

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, IsAStatusByteErrorNotACardOne) {
  Bench bench;
  const auto e = bench.send(GetParam().message);
  EXPECT_EQ(e.status, GetParam().status);
  // A read still gets its reply (the header echoed, no value), so the controller's read ends.
  ASSERT_EQ(e.reply.size(), GetParam().replyLength);
  if (!e.reply.empty()) {
    EXPECT_EQ(e.reply.substr(4), std::string(e.reply.size() - 4, '\0'));
  }
  EXPECT_EQ(bench.card(1).commandStatus, sim::kCmdOk);
}

INSTANTIATE_TEST_SUITE_P(Headers, Malformed, ::testing::Values(
    MalformedCase{"<0000030b", 0x42, 0},      // two slot bits
    MalformedCase{"<0000000b", 0x42, 0},      // no slot bit
    MalformedCase{"<00000g0b", 0x42, 0},
    MalformedCase{"<000002", 0x42, 0},
    MalformedCase{"=0000020b", 0x42, 0},
    MalformedCase{">0000020b", 0x42, 0},      // a read sent as a write
    MalformedCase{"<0000029403", 0x42, 6},    // a write sent as a read
    MalformedCase{">00000294", 0x42, 0},      // argument digits missing
    MalformedCase{">0000029400ff", 0x42, 0},  // too many
    MalformedCase{"<000002200", 0x42, 5},
    MalformedCase{"<0000200b", 0x44, 6},      // slot 5 is empty
    MalformedCase{"<0800010b", 0x44, 6},      // slot 128 does not exist
    MalformedCase{"<00000168", 0x44, 12}));   // slot 0 is empty

TEST(Eeprom, ElementsTravelInAddressOrder) {
  Bench bench;
  bench.setUp({Header(false, 17, 0xa1) + "01001234", Header(false, 17, 0xa2) + "0104a1b2c3d4",
               Header(false, 17, 0xa0) + "010899"});
  const std::string word = bench.send(Header(true, 17, 0x21) + "0100").reply;
  EXPECT_EQ(Byte(word, 4), 0x12);
  EXPECT_EQ(Byte(word, 5), 0x34);
  EXPECT_EQ(Byte(bench.send(Header(true, 17, 0x20) + "0101").reply, 4), 0x34);
  const std::string dword = bench.send(Header(true, 17, 0x22) + "0104").reply;
  EXPECT_EQ(dword.substr(4), std::string("\xa1\xb2\xc3\xd4", 4));
  EXPECT_EQ(Byte(bench.send(Header(true, 17, 0x20) + "0108").reply, 4), 0x99);
}

TEST(Trims, LoadHardwareCalibrationCopiesAnEepromRecordIntoTheDacs) {
  Bench bench;
  // Record 1 at 0x608: fine -2, coarse 300, digital 7, balance 2100.
  bench.setUp({Header(false, 3, 0xa2) + "0608fffe012c", Header(false, 3, 0xa2) + "060c00070834",
               Header(false, 3, 0xb2) + "01"});
  EXPECT_EQ(bench.amp(3).dacs, (std::array<int, 4>{-2, 300, 7, 2048})) << "slot 3 has no balance DAC";
  bench.setUp({Header(false, 1, 0xa2) + "0608fffe012c", Header(false, 1, 0xa2) + "060c00070834",
               Header(false, 1, 0xb2) + "01"});
  EXPECT_EQ(bench.amp(1).dacs, (std::array<int, 4>{-2, 0, 7, 2100})) << "slot 1 has no coarse DAC";
}

TEST(ModeWords, AreStoredAsWritten) {
  Bench bench;
  bench.setUp({Header(false, 1, 0xe5) + "fb", Header(false, 1, 0xe6) + "a5", Header(false, 1, 0xe9) + "01"});
  EXPECT_EQ(Byte(bench.send(Header(true, 1, 0x65)).reply, 4), 0xfb);
  EXPECT_EQ(Byte(bench.send(Header(true, 1, 0x66)).reply, 4), 0xa5);
  EXPECT_EQ(Byte(bench.send(Header(true, 1, 0x69)).reply, 4), 0x01);
}

}  // namespace

namespace {

// The option bytes as the front panel decodes them from the EEPROM: table flags from four
// bytes, option k from bit k of 0x13A (0..7) and of 0x139 (8..15), Xmon V and Xmon external
// V from bits 0 and 1 of 0x1E5, Xmon I from bit 0 of 0x1F1.
struct Install {
  std::array<bool, 4> tables{};
  std::array<bool, 19> caps{};
};

Install ReadInstall(Bench& bench, int slot) {
  const auto byte = [&](int address) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04x", address);
    return Byte(bench.send(Header(true, slot, 0x20) + digits).reply, 4);
  };
  Install in;
  const int tableBytes[] = {0xC4, 0x114, 0x18C, 0x1D8};
  for (std::size_t t = 0; t < 4; ++t) in.tables[t] = byte(tableBytes[t]) != 0;
  const std::uint8_t low = byte(0x13A), high = byte(0x139), xmon = byte(0x1E5), xmonI = byte(0x1F1);
  for (int k = 0; k < 8; ++k) {
    in.caps[static_cast<std::size_t>(k)] = (low >> k) & 1;
    in.caps[static_cast<std::size_t>(8 + k)] = (high >> k) & 1;
  }
  in.caps[16] = xmon & 1;
  in.caps[17] = (xmon >> 1) & 1;
  in.caps[18] = xmonI & 1;
  return in;
}

TEST(OptionBytes, DecodedAsThePanelReadsThemTheyGateWhatTheCardAccepts) {
  Bench bench;
  bench.rack.setDurations(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  // Input mode by code, and the option flag the panel offers it for.
  const std::pair<const char*, int> inputs[] = {{"VC", 5},  {"R1", 8},  {"R2", 9},  {"S1", 10},
                                                {"S2", 11}, {"MV", 16}, {"MI", 18}, {"MX", 17}};
  const std::pair<const char*, int> switches[] = {{"C1B1", 0}, {"C1Z1", 3}, {"C1S1", 4}};
  for (int slot : {1, 3, 4, 17}) {
    const Install in = ReadInstall(bench, slot);
    bench.setUp({"S " + std::to_string(slot)});
    for (const auto& [code, flag] : inputs) {
      const bool fitted = in.caps[static_cast<std::size_t>(flag)];
      EXPECT_EQ(bench.send(std::string("C2") + code).status & 0x04, fitted ? 0 : 0x04) << "slot " << slot << " C2" << code;
    }
    for (const auto& [command, flag] : switches) {
      const bool fitted = in.caps[static_cast<std::size_t>(flag)];
      EXPECT_EQ(bench.send(command).status & 0x04, fitted ? 0 : 0x04) << "slot " << slot << " " << command;
    }
    EXPECT_EQ(bench.send("X 0.1").status & 0x04, in.caps[5] ? 0 : 0x04) << "slot " << slot;
    EXPECT_EQ(bench.send("I 1").status & 0x04, in.tables[3] ? 0 : 0x04) << "slot " << slot;
    EXPECT_EQ(bench.send("V 1").status & 0x04, in.tables[2] ? 0 : 0x04) << "slot " << slot;
  }
}

}  // namespace
