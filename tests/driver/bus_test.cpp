// The library through the real board driver, with the scripted instrument on the simulated
// bus: what crosses the driver's C interface, the completion check's polling and time-out,
// reply termination, and one command of every family with its failure classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gpib.h"
#include "gpib_driver.h"
#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#include "kx81cal.h"
#include "kxtest/scripted_bus.h"

namespace {

using Texts = std::vector<std::string>;
using gpibdrv::simbus::InjectError;
using gpibdrv::simbus::Routine;

std::uint32_t gTick = 0;
std::uint32_t SecondPerReading() { return gTick += 1000; }

// A reply of n bytes with the given bytes from position 4 on.
std::string ReplyAt4(std::size_t n, std::vector<std::uint8_t> value) {
  std::string r(n, '\0');
  std::copy(value.begin(), value.end(), r.begin() + 4);
  return r;
}

class Bus : public kxtest::ScriptedBusTest {
 protected:
  Bus() {
    kx81::State() = kx81::LibraryState{};
    EXPECT_EQ(KX81SETADDRESS(0, 29), 0);
    gpibdrv::simbus::SetTraceSink([this](std::string_view line) { trace_.emplace_back(line); });
  }
  ~Bus() override {
    kx81::hooks::SetTickSource(nullptr);
    gpibdrv::simbus::SetTraceSink({});
  }
  // Service-request waits seen in the driver's trace since the last call.
  std::size_t TakeSrqWaits() {
    const auto n = std::count_if(trace_.begin(), trace_.end(),
                                 [](const std::string& l) { return l.find("srq=") != std::string::npos; });
    trace_.clear();
    return static_cast<std::size_t>(n);
  }

 private:
  std::vector<std::string> trace_;
};

TEST_F(Bus, StatusByteLessRqsIsTheInstrumentError) {
  instrument->expect().status({0x40});
  instrument->expect().status({0x42});
  instrument->expect().status({0xC0});
  EXPECT_EQ(kx81DoAzro(), 0);
  EXPECT_EQ(kx81DoAzro(), 0x00020040);
  EXPECT_EQ(kx81DoAzro(), 0x00800040);
  EXPECT_EQ(instrument->messages(), (Texts{"B2", "B2", "B2"}));
}

TEST_F(Bus, SecondPollCompletesTheCycleAndTwoMissesStartANewOne) {
  instrument->expect().status({0x80, 0x40}).keepSrq();
  EXPECT_EQ(kx81ResetCal(), 0);
  EXPECT_EQ(TakeSrqWaits(), 1u);
  instrument->expect().status({0x80, 0x80, 0x80, 0x44}).keepSrq();
  EXPECT_EQ(kx81ResetCal(), 0x00040040);
  EXPECT_EQ(TakeSrqWaits(), 2u);
}

TEST_F(Bus, NoCompletionWithinTenSecondsOfTicksIs32) {
  kx81::hooks::SetTickSource(SecondPerReading);
  instrument->expect().status(std::vector<std::uint8_t>(64, 0x80)).keepSrq();
  EXPECT_EQ(kx81DoAzro(), 32);
  EXPECT_EQ(TakeSrqWaits(), 10u);  // cycles starting 0..9 s after the start; 10 s ends it
}

TEST_F(Bus, MissingServiceRequestIs32WithoutDriverError) {
  instrument->expect().noSrq();
  EXPECT_EQ(kx81DoAzro(), 32);
}

TEST_F(Bus, DriverErrorsCarryIberr) {
  InjectError(Routine::Send, GPIB_ENOL);
  EXPECT_EQ(kx81DoAzro(), 0x02000020);
  InjectError(Routine::Receive, GPIB_EABO);
  char text[16] = "keep";
  EXPECT_EQ(kx81RdSysId(text), 0x06000020);
  EXPECT_STREQ(text, "keep");
  InjectError(Routine::WaitSRQ, GPIB_ECIC);
  EXPECT_EQ(kx81DoAzro(), 0x01000020);
  InjectError(Routine::ReadStatusByte, GPIB_ESTB);
  EXPECT_EQ(kx81DoAzro(), 0x0F000020);
}

TEST_F(Bus, ReplyTerminatedAtLCountWhateverArrived) {
  char reply[16];
  std::memset(reply, 'x', sizeof reply);
  instrument->expect().reply("12345");
  ASSERT_EQ(kx81::GPIBSendReceive("Q57", reply, 8), KX81_SHORT_REPLY);
  EXPECT_EQ(std::string(reply), "12345xxx");
  instrument->expect().reply("SN0123456789");  // more than requested: the read stops at 8
  char serial[16] = {};
  ASSERT_EQ(kx81RdSerialNumber(serial), 0);
  EXPECT_STREQ(serial, "SN012345");
}

TEST_F(Bus, WholeBufferOf256BytesForOneHundredTwentyEightSamples) {
  std::string bytes(256, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  instrument->expect().reply(bytes);
  std::int16_t samples[128] = {};
  ASSERT_EQ(kx81RdData(samples, 128), 0);
  EXPECT_EQ(std::memcmp(samples, bytes.data(), 256), 0);
  EXPECT_EQ(instrument->messages(), Texts{"R1D128"});
}

TEST(BusAddress, BoardZeroAddressZeroBeforeSetAddress) {
  kxtest::ScopedInstrument atZero(0, 0);
  kx81::State() = kx81::LibraryState{};
  EXPECT_EQ(kx81SelectChannel(3), 0);
  EXPECT_EQ(atZero->messages(), Texts{"S3"});
}

TEST_F(Bus, OneCommandOfEveryFamily) {
  instrument->expect();  // "G..."
  instrument->expect();  // the primitive write
  instrument->expect().reply(ReplyAt4(6, {0x00, 0x00}));  // its status read
  instrument->expect().reply(ReplyAt4(6, {0x12, 0x34}));  // DAC read
  instrument->expect().reply(ReplyAt4(6, {0x00, 0x00}));  // its status read
  for (int k = 0; k < 3; ++k) {
    instrument->expect();                                   // an EEPROM element write
    instrument->expect().reply(ReplyAt4(6, {0x00, 0x00}));  // its status read
  }
  EXPECT_EQ(kx81SetGain(100.1f, 0), 0);
  EXPECT_EQ(kx81SelGainByCode(2, 5), 0);
  std::int16_t dac = 0;
  EXPECT_EQ(kx81RdDac(5, 1, &dac), 0);
  EXPECT_EQ(dac, 0x1234);
  unsigned char block[3] = {0x12, 0x34, 0x00};
  EXPECT_EQ(kx81WrEeBlock(1, 0x10, block, "2b c"), 0);
  EXPECT_EQ(block[2], 0xba);
  EXPECT_EQ(instrument->messages(),
            (Texts{"G100.0999", ">0000049405", "<00000400", "<0000203001", "<00002000", ">000002a0001012",
                   "<00000200", ">000002a0001134", "<00000200", ">000002a00012ba", "<00000200"}));
}

TEST_F(Bus, CommandStatusWordGives64AndEarlyReadsHaveStored) {
  instrument->expect().reply(ReplyAt4(6, {0x00, 0xff}));
  instrument->expect().reply(ReplyAt4(6, {0x01, 0x00}));  // command-status word 0x0100
  instrument->expect().reply(ReplyAt4(6, {0x00, 0xff}));
  instrument->expect().reply(ReplyAt4(6, {0x01, 0x00}));
  std::int16_t bits = 7, dig = 7;
  EXPECT_EQ(kx81RdAdcBits(3, &bits), 64);
  EXPECT_EQ(kx81RdDigType(3, &dig), 64);
  EXPECT_EQ(bits, 7);
  EXPECT_EQ(dig, -1);
}

TEST_F(Bus, EepromBlockRoundTripThroughTheWire) {
  instrument->expect().reply(ReplyAt4(6, {0x12, 0x34}));
  instrument->expect().reply(ReplyAt4(6, {0x00, 0x00}));
  instrument->expect().reply(ReplyAt4(8, {0x01, 0x02, 0x03, 0x04}));
  instrument->expect().reply(ReplyAt4(6, {0x00, 0x00}));
  unsigned char buf[6] = {};
  ASSERT_EQ(kx81RdEeBlock(17, 0x10, buf, "i L"), 0);
  std::uint16_t i = 0;
  std::uint32_t l = 0;
  std::memcpy(&i, buf, 2);
  std::memcpy(&l, buf + 2, 4);
  EXPECT_EQ(i, 0x1234);
  EXPECT_EQ(l, 0x01020304u);
  EXPECT_EQ(instrument->messages(), (Texts{"<010002210010", "<01000200", "<010002220012", "<01000200"}));
}

}  // namespace
