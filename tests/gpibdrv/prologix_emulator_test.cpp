// The adapter emulator on bytes and a clock of the test's own: data lines with their escapes,
// EOI and end-of-string settings, reads with the end marker, serial polls, the adapter's own
// time-out, and what the compatibles do differently.
#include <gtest/gtest.h>

#include <memory>

#include "kxtest/scripted_instrument.h"
#include "sim/prologix_emulator.h"

namespace sim::prologix {
namespace {

using namespace std::chrono_literals;

class EmulatorTest : public ::testing::Test {
 protected:
  void Start(Flavour flavour) { adapter = std::make_unique<Emulator>(instrument, flavour); }
  /// Feeds the host's bytes and returns what the adapter answered.
  std::string Host(std::string_view bytes, Clock::duration later = 0s) {
    now += later;
    adapter->input(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), now);
    return adapter->takeOutput();
  }
  std::string Later(Clock::duration later) {
    now += later;
    adapter->advance(now);
    return adapter->takeOutput();
  }

  std::shared_ptr<kxtest::ScriptedInstrument> instrument = std::make_shared<kxtest::ScriptedInstrument>(29);
  std::unique_ptr<Emulator> adapter = std::make_unique<Emulator>(instrument, Flavour::Genuine);
  Clock::time_point now = Clock::now();
};

TEST_F(EmulatorTest, PowerOnSettingsAddCrLfAndReadAfterWrite) {
  instrument->expect().reply("1.5\n");
  // At power-on the adapter appends CR LF and reads the reply back by itself.
  EXPECT_EQ(Host("++addr 29\nG?\n"), "1.5\n");
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"G?\r"}));
}

TEST_F(EmulatorTest, EscapedBytesReachTheDeviceAsTheyWere) {
  Host("++auto 0\n++eos 3\n++addr 29\n");
  Host("A\x1B\r\x1B\n\x1B\x1B\x1B+B\n");
  Host("\x1B+\x1B+line\x1B\n\n");
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{std::string("A\r\n\x1B+B"), "++line"}));
  EXPECT_EQ(adapter->counts().dataLines, 2);
  EXPECT_EQ(adapter->counts().commands, 3);
}

TEST_F(EmulatorTest, WithoutEoiTheMessageGoesOnUntilALineWithEoi) {
  Host("++auto 0\n++eos 3\n++addr 29\n++eoi 0\nR1\n++eoi 1\nD5\n");
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"R1D5"}));
}

TEST_F(EmulatorTest, ReadToEoiAppendsTheMarkerAndReadToAByteStopsThere) {
  instrument->expect().reply("ab\ncd");
  instrument->expect().reply("xyz");
  Host("++auto 0\n++eos 3\n++eot_enable 1\n++eot_char 4\n++addr 29\nQ\n");
  EXPECT_EQ(Host("++read 10\n"), "ab\n");
  EXPECT_EQ(Host("++read eoi\n"), "cd\x04");
  Host("Q\n");
  EXPECT_EQ(Host("++read\n"), "xyz\x04");  // no argument: until the time-out, marker at EOI
}

TEST_F(EmulatorTest, AReadWaitsForTheTimeOutAndLinesAfterItWait) {
  Host("++auto 0\n++eot_enable 1\n++read_tmo_ms 100\n++addr 29\n");
  EXPECT_EQ(Host("++read eoi\n++ver\n"), "");
  EXPECT_EQ(Later(99ms), "");
  // The read gives up silently; only then is the next line taken.
  EXPECT_EQ(Later(1ms), std::string(kGenuineVersion) + "\r\n");
}

TEST_F(EmulatorTest, SerialPollAnswersOrStaysSilentForAnAbsentAddress) {
  instrument->expect().status({0x42});
  Host("++auto 0\n++addr 29\nX\n");
  EXPECT_EQ(Host("++spoll\n"), "66\r\n");
  EXPECT_EQ(Host("++spoll 29\n"), "66\r\n");
  EXPECT_EQ(Host("++read_tmo_ms 50\n++spoll 28\n"), "");
  EXPECT_EQ(Later(50ms), "");
  EXPECT_EQ(Host("++srq\n"), "0\r\n");
}

TEST_F(EmulatorTest, SettingsAnswerTheirQueriesAndKeepBadValuesOut) {
  EXPECT_EQ(Host("++eos 7\n++eos\n"), "0\r\n");
  EXPECT_EQ(Host("++addr 31\n++addr\n"), "10\r\n");
  EXPECT_EQ(Host("++addr 9 96\n++addr\n"), "9 96\r\n");
  EXPECT_EQ(Host("++read_tmo_ms 3001\n++read_tmo_ms\n"), "500\r\n");
  EXPECT_EQ(Host("++eot_char 256\n++eot_char 4\n++eot_char\n"), "4\r\n");
  EXPECT_EQ(Host("++nonsense\n"), "");
  EXPECT_EQ(Host("++rst\n++addr\n"), "10\r\n");
}

TEST_F(EmulatorTest, DeviceClearReachesTheDeviceAtTheAddress) {
  Host("++addr 29\n++clr\n++addr 28\n++clr\n");
  EXPECT_EQ(instrument->deviceClears(), 1);
}

TEST_F(EmulatorTest, CompatiblesTakeAddressesOneToTwentyNineOnlyAndSayWhatTheyDoNotKnow) {
  Start(Flavour::Compatible);
  EXPECT_EQ(Host("++ver\n"), std::string(kCompatibleVersion) + "\r\n");
  EXPECT_EQ(Host("++addr 5\n++addr 30\n++addr\n"), "5\r\n");
  EXPECT_EQ(Host("++addr 0\n++addr 9 96\n++addr\n"), "5\r\n");
  EXPECT_EQ(Host("++nonsense\n"), "Unrecognized command\r\n");
  EXPECT_EQ(Host("++read_tmo_ms 10000\n++read_tmo_ms\n"), "10000\r\n");
}

}  // namespace
}  // namespace sim::prologix
