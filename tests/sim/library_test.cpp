// The KX81CAL library against the simulated rack: every family of the library's commands
// meets an instrument that answers them consistently, and what one road sets the other reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#include "kx81cal.h"
#include "sim/default_rack.h"
#include "sim/masks.h"
#include "sim/rack.h"

namespace {

using namespace std::chrono_literals;
namespace simbus = gpibdrv::simbus;

constexpr std::int32_t kInstrumentError = 64;
std::int32_t StatusError(std::uint8_t bits) { return kInstrumentError | (bits << 16); }

class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    simbus::Reset();
    simbus::SetTimeout(150ms);
    rack = std::make_shared<sim::Rack>(sim::DefaultRack());
    rack->setDurations(10ms, 10ms);
    simbus::InstallDevice(0, rack);
    ASSERT_EQ(kx81SetAddress(0, 29), 0);
  }
  void TearDown() override { simbus::Reset(); }

  std::shared_ptr<sim::Rack> rack;
};

TEST_F(Library, EepromBytesWordsAndBlocksAgree) {
  ASSERT_EQ(kx81WrEeByte(1, 0x300, 0x5a), 0);
  unsigned char block[8] = {};
  ASSERT_EQ(kx81RdEeBlock(1, 0x300, block, const_cast<char*>("b")), 0);
  EXPECT_EQ(block[0], 0x5a);

  unsigned char rec[3] = {0x12, 0x34, 0};
  ASSERT_EQ(kx81WrEeBlock(1, 0x310, rec, const_cast<char*>("2b c")), 0);
  EXPECT_EQ(rec[2], 0xba);
  ASSERT_EQ(kx81RdEeBlock(1, 0x310, block, const_cast<char*>("3b")), 0);
  EXPECT_EQ(std::memcmp(block, rec, 3), 0);

  ASSERT_EQ(kx81WrEeWord(1, 0x320, 0x1234), 0);
  std::uint16_t word = 0;
  ASSERT_EQ(kx81RdEeWord(1, 0x320, &word), 0);
  EXPECT_EQ(word, 0x3412) << "the element read takes byte 4 as the low byte";
  std::uint16_t viaBlock = 0;
  ASSERT_EQ(kx81RdEeBlock(1, 0x320, reinterpret_cast<unsigned char*>(&viaBlock), const_cast<char*>("i")), 0);
  EXPECT_EQ(viaBlock, 0x1234);
  EXPECT_EQ(rack->card(1)->eeprom[0x320], 0x12);

  std::uint16_t option = 0;
  ASSERT_EQ(kx81RdEeByte(3, sim::kEeOptions0to7, &option), 0);
  EXPECT_EQ(option, 0x24) << "the options the panel reads are the card's";
}

TEST_F(Library, SystemCommandsSetWhatTheInstrumentReports) {
  ASSERT_EQ(kx81SelectChannel(1), 0);
  EXPECT_EQ(kx81SetGain(10.0f, 0), 0);
  EXPECT_EQ(rack->card(1)->amp->gain, 10.0);
  EXPECT_EQ(kx81SetGain(100.1f, 0), StatusError(sim::kStatusInvalidParameter)) << "100.1 is no table gain";
  EXPECT_EQ(kx81SetGain(12.5f, 1), 0);
  EXPECT_TRUE(rack->card(1)->amp->variableGain);
  EXPECT_EQ(kx81SetFilter(10000), 0);
  EXPECT_EQ(kx81SetVexc(10), 0);
  EXPECT_EQ(kx81SetVexc(-5), StatusError(sim::kStatusInvalidParameter));
  EXPECT_EQ(kx81SetIexc(2), 0);
  EXPECT_EQ(kx81SetCalMode(6), 0);
  EXPECT_EQ(rack->card(1)->amp->input, sim::InputMode::MV);
  EXPECT_EQ(kx81SelectOpModes(0x41), 0);
  EXPECT_EQ(rack->card(1)->amp->opMode, sim::kOpAutoZero | sim::kOpRemoteSense | sim::kOpCurrentExcitation);
  EXPECT_EQ(kx81DoAzro(), 0);
  EXPECT_EQ(kx81ResetCal(), 0);
  char text[16] = {};
  ASSERT_EQ(kx81RdSerialNumber(text), 0);
  EXPECT_STREQ(text, "K1300417");
  ASSERT_EQ(kx81RdSysId(text), 0);
  EXPECT_STREQ(text, "KX8100 V3.02");
  std::int16_t config[16] = {};
  ASSERT_EQ(kx81RdSysConfig(config), 0);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(config)[0], 0x5A);
  std::int16_t samples[128] = {};
  EXPECT_EQ(kx81RdData(samples, 128), 0);
  EXPECT_EQ(kx81SelectChannel(9), 0);
  EXPECT_EQ(kx81SetGain(1.0f, 0), StatusError(sim::kStatusInvalidCommand)) << "digital i/o card";
}

TEST_F(Library, PrimitivesAndTheCommandStatusCheck) {
  std::int16_t v = 0;
  ASSERT_EQ(kx81RdCommandSet(9, &v), 0);
  EXPECT_EQ(v, 3);
  ASSERT_EQ(kx81RdDigType(17, &v), 0);
  EXPECT_EQ(v, 2);
  ASSERT_EQ(kx81RdAdcBits(3, &v), 0);
  EXPECT_EQ(v, 16);
  ASSERT_EQ(kx81WrDac(1, 3, -100), 0);
  ASSERT_EQ(kx81RdDac(1, 3, &v), 0);
  EXPECT_EQ(v, -100);
  v = 1234;
  EXPECT_EQ(kx81RdDac(1, 11, &v), kInstrumentError) << "no coarse DAC on command set 1";
  EXPECT_EQ(v, 1234);
  ASSERT_EQ(kx81SelGainByCode(1, 3), 0);
  EXPECT_EQ(rack->card(1)->amp->gain, 10.0);
  EXPECT_EQ(kx81SelGainByCode(1, 40), kInstrumentError);
  ASSERT_EQ(kx81RdCmdStatus(1, &v), 0);
  EXPECT_EQ(v, sim::kCmdBadArgument);
  ASSERT_EQ(kx81SelSysMode(1, 0xff), 0);
  ASSERT_EQ(kx81RdSysMode(1, &v), 0);
  EXPECT_EQ(v, -5) << "0xfb, widened with its sign";
  ASSERT_EQ(kx81SelSysMode2(1, 1), 0);
  ASSERT_EQ(kx81RdSysMode2(1, &v), 0);
  EXPECT_EQ(v, 1);
  char fw[16] = {};
  ASSERT_EQ(kx81RdFwRev(12, fw), 0);
  EXPECT_STREQ(fw, "V1.11   ");
  EXPECT_EQ(kx81DoTestAbal(1), 0);
  EXPECT_EQ(kx81DoTestAzro(3), 0);
  EXPECT_EQ(kx81DoTestAbal(3), kInstrumentError) << "slot 3 has no balance";
  rack->faults().addCommandStatus({0x92, -1, 0x0100, 1});
  EXPECT_EQ(kx81DoTestAzro(1), kInstrumentError);
  EXPECT_EQ(kx81DoTestAzro(1), 0);
  EXPECT_EQ(kx81RdCommandSet(5, &v), StatusError(sim::kStatusInvalidParameter)) << "empty slot";
}

}  // namespace
