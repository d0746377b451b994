// The panel's two roads to the instrument against the built-in simulated rack, through the
// real board driver and the real KX81CAL: ASCII commands on the link and library
// primitives reach one instrument, so what one sets the other sees.
#include <gtest/gtest.h>

#include <string>

#include "gpibdrv/sim_bus.h"
#include "link/commands.h"
#include "link/errors.h"
#include "link/gpib_device.h"
#include "link/library_bindings.h"
#include "link/message_box.h"
#include "link/named_library.h"
#include "sim/instrument_factory.h"

namespace panel {
namespace {

// The built-in rack: amplifiers in slots 1, 3, 4, 6 and 17, digital i/o in 9, waveform in 12.
constexpr std::int16_t kFullAmplifier = 1;  // every option, bridge excited, balance enabled
constexpr int kBalanceDac = 5;

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    sim::SimSetup setup = sim::MakeInstrument("", &error);
    ASSERT_NE(setup.device, nullptr) << error;
    gpibdrv::simbus::Reset();
    gpibdrv::simbus::SetTimeout(std::chrono::milliseconds(2000));
    gpibdrv::simbus::InstallDevice(0, setup.device);
    link.Gpib.ud = 0;
    link.Gpib.iAddr = 29;
    lib::kx81SetAddress(link.Gpib.ud, link.Gpib.iAddr);
  }
  void TearDown() override { gpibdrv::simbus::Reset(); }

  InstrumentLink link;
  RecordingMessageBox box;
  ScopedMessageBox installed{box};
};

TEST_F(EndToEndTest, FindsAndMapsTheRack) {
  std::int16_t findStatus = 99;
  ASSERT_EQ(BusFindListener(link.Gpib, findStatus), 1);
  EXPECT_EQ(findStatus, kFindOk);

  std::array<std::int16_t, kSlotCount> installed{};
  kx81GetSystem(link, installed);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const bool present = slot == 1 || slot == 3 || slot == 4 || slot == 6 || slot == 9 ||
                         slot == 12 || slot == 17;
    EXPECT_EQ(installed[static_cast<std::size_t>(slot)], present ? kTrue : kFalse) << slot;
  }

  std::int16_t commandSet = -1;
  std::int16_t digitizer = -1;
  lib::kx81RdCommandSet(3, commandSet);
  lib::kx81RdDigType(3, digitizer);
  EXPECT_EQ(commandSet, 2);
  EXPECT_EQ(digitizer, 2);

  kx81SetChannel(link, kFullAmplifier);
  std::string serial;
  std::string model;
  std::string revision;
  kx81GetSerialNumber(link, serial);
  kx81GetModelNumber(link, model);
  lib::kx81RdFwRev(kFullAmplifier, revision);
  EXPECT_EQ(serial, "K1300417");
  EXPECT_EQ(model, "8130-01 ");
  EXPECT_EQ(revision, "V2.14   ");
  EXPECT_EQ(box.count(), 0U);
}

TEST_F(EndToEndTest, AnAsciiBalanceIsSeenByTheLibrarysDacRead) {
  ASSERT_EQ(lib::kx81WrDac(kFullAmplifier, kBalanceDac, 100), 0);
  std::int16_t dac = 0;
  static_cast<void>(lib::kx81RdDac(kFullAmplifier, kBalanceDac, dac));
  ASSERT_EQ(dac, 100);

  kx81SetChannel(link, kFullAmplifier);
  kx81DoAbal(link);
  static_cast<void>(lib::kx81RdDac(kFullAmplifier, kBalanceDac, dac));
  EXPECT_NE(dac, 100);
  EXPECT_EQ(box.count(), 0U);
}

TEST_F(EndToEndTest, AGainSelectedByTheLibraryIsSeenByTheAsciiQuery) {
  std::array<float, kMaxTableEntries> gains{};
  kx81SetChannel(link, kFullAmplifier);
  kx81GetTable(link, 1, gains);

  // The panel never selects by code; the test binds the library's primitive itself.
  NamedLibrary kx81cal(lib::kKx81CalFileName);
  using SelectByCode = std::int32_t(std::int16_t, std::int16_t);
  SelectByCode* selectGain = nullptr;
  ASSERT_EQ(BindOnce(kx81cal, selectGain, "KX81SELGAINBYCODE")(kFullAmplifier, 3), 0);

  float gain = 0.0F;
  std::int16_t variable = 7;
  kx81GetGain(link, gain, variable);
  EXPECT_FLOAT_EQ(gain, gains[3]);
  EXPECT_EQ(variable, kFalse);

  kx81SetGain(link, gains[5], kFalse);
  kx81GetGain(link, gain, variable);
  EXPECT_FLOAT_EQ(gain, gains[5]);
}

TEST_F(EndToEndTest, ACommandTheChannelRejectsIsReportedOnce) {
  kx81SetChannel(link, kFullAmplifier);
  try {
    kx81SetGain(link, 12345.0F, kFalse);
    FAIL() << "no error raised";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kErrAlreadyShown);
  }
  ASSERT_EQ(box.count(), 1U);
  EXPECT_EQ(box.last().title, "PANEL81");
  EXPECT_TRUE(box.last().text.starts_with("Instrument returned error\nStatus Byte: ")) << box.last().text;
}

}  // namespace
}  // namespace panel
