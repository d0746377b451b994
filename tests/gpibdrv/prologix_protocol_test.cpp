// The prologix backend's protocol functions on bytes alone: where the adapter is, how an
// address, a data line and the settings read as "++" lines, and how replies decode.
#include <gtest/gtest.h>

#include <vector>

#include "prologix_protocol.h"

namespace gpibdrv::prologix {
namespace {

using namespace std::chrono_literals;

struct TargetCase {
  const char* text;
  bool ok;
  bool tcp;
  const char* where;  // path or host
  std::uint16_t port;
};

TEST(PrologixTarget, SerialDevicesAndTcpHostsWithOrWithoutPort) {
  const std::vector<TargetCase> cases = {
      {"/dev/ttyUSB0", true, false, "/dev/ttyUSB0", kDefaultPort},
      {"tcp:192.168.1.20", true, true, "192.168.1.20", 1234},
      {"tcp:gpib-lab:4000", true, true, "gpib-lab", 4000},
      {"tcp:[::1]:1235", true, true, "::1", 1235},
      {"tcp:[fe80::1]", true, true, "fe80::1", 1234},
      {"", false, false, "", 0},
      {"tcp:", false, true, "", 0},
      {"tcp:host:", false, true, "", 0},
      {"tcp:host:0", false, true, "", 0},
      {"tcp:host:65536", false, true, "", 0},
      {"tcp:host:12x", false, true, "", 0},
      {"tcp:[::1", false, true, "", 0},
      {"tcp:[::1]x", false, true, "", 0},
      {"tcp:a/b:1234", false, true, "", 0},
  };
  for (const TargetCase& c : cases) {
    Target target;
    std::string problem;
    ASSERT_EQ(ParseTarget(c.text, target, problem), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(problem.find("GPIBDRV_PROLOGIX"), std::string::npos) << c.text << ": " << problem;
      continue;
    }
    EXPECT_EQ(target.tcp, c.tcp) << c.text;
    EXPECT_EQ(c.tcp ? target.host : target.path, c.where) << c.text;
    if (c.tcp) {
      EXPECT_EQ(target.port, c.port) << c.text;
    }
  }
}

TEST(PrologixTarget, DescribedAsGiven) {
  Target target;
  std::string problem;
  ASSERT_TRUE(ParseTarget("tcp:[::1]", target, problem));
  EXPECT_EQ(DescribeTarget(target), "tcp:[::1]:1234");
  ASSERT_TRUE(ParseTarget("/dev/ttyACM0", target, problem));
  EXPECT_EQ(DescribeTarget(target), "/dev/ttyACM0");
}

TEST(PrologixAddress, GenuineTakesSecondaryAddressesCompatiblesOneToTwentyNine) {
  const Capabilities genuine = CapabilitiesOf("Prologix GPIB-USB Controller version 6.107");
  const Capabilities compatible = CapabilitiesOf("AR488 GPIB controller, ver. 0.51.29");
  ASSERT_TRUE(genuine.genuine);
  ASSERT_FALSE(compatible.genuine);
  struct Case {
    Addr4882_t address;
    std::optional<AdapterAddress> onGenuine;
    std::optional<AdapterAddress> onCompatible;
  };
  const std::vector<Case> cases = {
      {29, AdapterAddress{29, 0}, AdapterAddress{29, 0}},
      {0, AdapterAddress{0, 0}, std::nullopt},
      {30, AdapterAddress{30, 0}, std::nullopt},
      {1, AdapterAddress{1, 0}, AdapterAddress{1, 0}},
      {29 | (0x60 << 8), AdapterAddress{29, 96}, std::nullopt},
      {29 | (0x7E << 8), AdapterAddress{29, 126}, std::nullopt},
      {29 | (0x7F << 8), std::nullopt, std::nullopt},
      {29 | (0x05 << 8), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToAdapter(c.address, genuine), c.onGenuine) << c.address;
    EXPECT_EQ(ToAdapter(c.address, compatible), c.onCompatible) << c.address;
  }
}

TEST(PrologixLines, AddressPollReadAndTimeout) {
  std::string out;
  AppendAddress(out, {29, 0});
  AppendAddress(out, {9, 96});
  AppendPoll(out, {5, 0});
  AppendRead(out, std::nullopt);
  AppendRead(out, std::uint8_t{10});
  AppendReadTimeout(out, 10000ms);
  AppendReadTimeout(out, 0ms);
  EXPECT_EQ(out,
            "++addr 29\n++addr 9 96\n++spoll 5\n++read eoi\n++read 10\n++read_tmo_ms 3000\n++read_tmo_ms 1\n");
}

TEST(PrologixLines, SetupOfGenuineAndCompatibleAdapters) {
  std::string genuine;
  AppendSetup(genuine, Capabilities{true}, 300ms);
  EXPECT_EQ(genuine,
            "++savecfg 0\n++mode 1\n++auto 0\n++eoi 1\n++eos 3\n++eot_enable 1\n++eot_char 4\n++read_tmo_ms 300\n");
  std::string compatible;
  AppendSetup(compatible, Capabilities{false}, 300ms);
  EXPECT_EQ(compatible, genuine.substr(std::string("++savecfg 0\n").size()));
}

TEST(PrologixLines, EveryByteValueOfADataLine) {
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::string line;
  AppendData(line, all, false);
  std::string expected;
  for (int i = 0; i < 256; ++i) {
    if (i == '\r' || i == '\n' || i == 0x1B || i == '+') expected += '\x1B';
    expected += static_cast<char>(i);
  }
  EXPECT_EQ(line, expected + "\n");
  std::string withLinefeed;
  const std::uint8_t plus[] = {'+', '+'};
  AppendData(withLinefeed, plus, true);
  EXPECT_EQ(withLinefeed, "\x1B+\x1B+\x1B\n\n");
  std::string empty;
  AppendData(empty, {}, true);
  EXPECT_EQ(empty, "\x1B\n\n");
}

TEST(PrologixReplies, LinesStatusBytesAndSrq) {
  std::size_t used = 0;
  EXPECT_FALSE(FirstLine("64", used));
  ASSERT_TRUE(FirstLine("64\r\n1\r\n", used));
  EXPECT_EQ(*FirstLine("64\r\n1\r\n", used), "64");
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(*FirstLine("0\n", used), "0");
  struct Case {
    const char* line;
    std::optional<std::uint8_t> status;
  };
  for (const Case& c : std::vector<Case>{{"0", 0}, {"64", 64}, {"255", 255}, {"256", std::nullopt},
                                         {"-1", std::nullopt}, {"", std::nullopt}, {"6 4", std::nullopt},
                                         {"0x40", std::nullopt}}) {
    EXPECT_EQ(ParseStatusByte(c.line), c.status) << c.line;
  }
  EXPECT_EQ(ParseSrq("1"), true);
  EXPECT_EQ(ParseSrq("0"), false);
  EXPECT_EQ(ParseSrq("01"), std::nullopt);
}

TEST(PrologixReplies, AReadMayEndAtTheMarkerOrTheStopByte) {
  const std::string marker(1, static_cast<char>(kEndMarker));
  struct Case {
    std::string received;
    std::optional<std::uint8_t> stop;
    bool possible;
    std::size_t length;
    bool eoi;
  };
  const std::vector<Case> cases = {
      {"", std::nullopt, false, 0, false},
      {"7.0\n", std::nullopt, false, 0, false},
      {"7.0\n" + marker, std::nullopt, true, 4, true},
      {marker, std::nullopt, true, 0, true},
      {"ab" + marker + "c", std::nullopt, false, 0, false},
      {"ab" + marker + marker, std::nullopt, true, 3, true},
      {"line\n", std::uint8_t{'\n'}, true, 5, false},
      {"line\n" + marker, std::uint8_t{'\n'}, true, 5, true},
  };
  for (const Case& c : cases) {
    const ReadEnd end = ScanRead(c.received, c.stop);
    EXPECT_EQ(end.possible, c.possible) << testing::PrintToString(c.received);
    if (!c.possible) continue;
    EXPECT_EQ(end.dataLength, c.length) << testing::PrintToString(c.received);
    EXPECT_EQ(end.eoi, c.eoi) << testing::PrintToString(c.received);
  }
}

TEST(PrologixTiming, FollowsTheKindOfLinkAndTheConverterLatencyTimer) {
  EXPECT_EQ(TimingFor(LinkKind::Local, std::nullopt), (LinkTiming{1ms, 10ms}));
  // A USB converter's latency timer (16 ms unless set otherwise) delays the rest of a reply.
  EXPECT_EQ(TimingFor(LinkKind::Serial, std::nullopt), (LinkTiming{20ms, 50ms}));
  EXPECT_EQ(TimingFor(LinkKind::Serial, 16ms), (LinkTiming{20ms, 50ms}));
  EXPECT_EQ(TimingFor(LinkKind::Serial, 1ms), (LinkTiming{5ms, 50ms}));
  EXPECT_EQ(TimingFor(LinkKind::Serial, 40ms), (LinkTiming{44ms, 120ms}));
  EXPECT_EQ(TimingFor(LinkKind::Serial, 0ms), (LinkTiming{5ms, 50ms}));
  EXPECT_EQ(TimingFor(LinkKind::Network, std::nullopt), (LinkTiming{30ms, 100ms}));
}

}  // namespace
}  // namespace gpibdrv::prologix
