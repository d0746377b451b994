// End to end: the library through the real board driver against the simulated 8100 rack
// (the built-in default rack at address 29 on board 0).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "command_cases.h"
#include "gpib.h"
#include "gpibdrv/sim_bus.h"
#include "kx81cal.h"
#include "sim/instrument_factory.h"
#include "sim/rack.h"

namespace {

constexpr std::int16_t kFullAmp = 1;    // every option, command set 1, 12-bit digitizer
constexpr std::int16_t kExtAmp = 3;     // command set 2, 16-bit
constexpr std::int16_t kEmptySlot = 2;
constexpr std::int16_t kDigitalIo = 9;  // not an amplifier
constexpr std::int16_t kFreeEeprom = 0x700;  // past the option bytes and trim records

class Rack : public ::testing::Test {
 protected:
  Rack() {
    std::string error;
    sim::SimSetup setup = sim::MakeInstrument("", &error);
    EXPECT_TRUE(setup.device) << error;
    gpibdrv::simbus::Reset();
    gpibdrv::simbus::InstallDevice(setup.board, setup.device);
    kx81::State() = kx81::LibraryState{};
    kx81SetAddress(static_cast<std::int16_t>(setup.board), 29);
    rack_ = std::dynamic_pointer_cast<sim::Rack>(setup.device);
  }
  ~Rack() override { gpibdrv::simbus::Reset(); }

  sim::Rack& RackModel() { return *rack_; }

 private:
  std::shared_ptr<sim::Rack> rack_;
};

TEST_F(Rack, Identity) {
  char id[13] = {}, serial[9] = {}, fw[9] = {};
  ASSERT_EQ(kx81RdSysId(id), 0);
  EXPECT_STREQ(id, "KX8100 V3.02");
  ASSERT_EQ(kx81SelectChannel(kFullAmp), 0);
  ASSERT_EQ(kx81RdSerialNumber(serial), 0);
  EXPECT_STREQ(serial, "K1300417");
  ASSERT_EQ(kx81RdFwRev(kFullAmp, fw), 0);
  EXPECT_STREQ(fw, "V2.14   ");
  std::int16_t cs = -9, dig = -9;
  ASSERT_EQ(kx81RdCommandSet(kExtAmp, &cs), 0);
  ASSERT_EQ(kx81RdDigType(kExtAmp, &dig), 0);
  EXPECT_EQ(cs, 2);
  EXPECT_EQ(dig, 2);
  std::int16_t config[16];
  EXPECT_EQ(kx81RdSysConfig(config), 0);
}

TEST_F(Rack, ACutReplyFailsAndTheNextCallIsServedAsUsual) {
  sim::Faults& faults = RackModel().faults();
  faults.addReplyFault({"Q0", sim::ReplyFault::Short, 4, 1});
  faults.addReplyFault({"<*", sim::ReplyFault::Short, 5, 1});
  char id[13] = "keep";
  EXPECT_EQ(kx81RdSysId(id), KX81_SHORT_REPLY);
  EXPECT_STREQ(id, "keep");
  std::uint32_t d = 7;
  EXPECT_EQ(kx81RdEeDWord(kFullAmp, 0, &d), KX81_SHORT_REPLY);
  EXPECT_EQ(d, 7u);
  ASSERT_EQ(kx81RdSysId(id), 0);
  EXPECT_STREQ(id, "KX8100 V3.02");
}

TEST_F(Rack, PrimitivesAndTheirFailureClasses) {
  EXPECT_EQ(kx81SelGainByCode(kFullAmp, 2), 0);
  EXPECT_EQ(kx81DoTestAzro(kFullAmp), 0);
  std::int16_t bits = 0;
  EXPECT_EQ(kx81RdAdcBits(kExtAmp, &bits), 0);
  EXPECT_GT(bits, 0);
  // An empty slot: the instrument rejects the parameter in its status byte.
  EXPECT_EQ(kx81SelGainByCode(kEmptySlot, 2), 0x00040040);
  // An amplifier primitive on a digital i/o card: the card's command-status word says no.
  EXPECT_EQ(kx81SelGainByCode(kDigitalIo, 2), 64);
  // A gain code outside the table: also the command-status word.
  EXPECT_EQ(kx81SelGainByCode(kFullAmp, 0xff), 64);
}

TEST_F(Rack, DacWriteAndReadBack) {
  constexpr std::int16_t kFine = 3, kCoarse = 11;
  ASSERT_EQ(kx81WrDac(kFullAmp, kFine, 1234), 0);
  std::int16_t value = 0;
  ASSERT_EQ(kx81RdDac(kFullAmp, kFine, &value), 0);
  EXPECT_EQ(value, 1234);
  // This command set has no coarse DAC: 64 and the out-parameter stays.
  value = 77;
  EXPECT_EQ(kx81RdDac(kFullAmp, kCoarse, &value), 64);
  EXPECT_EQ(value, 77);
}

TEST_F(Rack, ModeWordsRoundTrip) {
  std::int16_t mode = 0;
  ASSERT_EQ(kx81SelSysMode(kFullAmp, 0xff), 0);
  ASSERT_EQ(kx81RdSysMode(kFullAmp, &mode), 0);
  EXPECT_EQ(mode, static_cast<std::int8_t>(0xfb));  // 0x04 cleared, 0x02 set, sign-extended
  ASSERT_EQ(kx81SelDebugMode(kFullAmp, 0x21), 0);
  ASSERT_EQ(kx81RdDebugMode(kFullAmp, &mode), 0);
  EXPECT_EQ(mode, 0x21);
  ASSERT_EQ(kx81SelSysMode2(kFullAmp, 0x42), 0);
  ASSERT_EQ(kx81RdSysMode2(kFullAmp, &mode), 0);
  EXPECT_EQ(mode, 0x42);
}

TEST_F(Rack, AsciiSetUpOfTheSelectedChannel) {
  ASSERT_EQ(kx81SelectChannel(kFullAmp), 0);
  EXPECT_EQ(kx81SelectOpModes(KX81_MODE_EXCITATION | KX81_MODE_BALANCE), 0);
  EXPECT_EQ(kx81SetCalMode(6), 0);
  EXPECT_EQ(kx81SetCalMode(0), 0);
  EXPECT_EQ(kx81SetGain(100.0f, 0), 0);
  EXPECT_EQ(kx81SetFilter(1000), 0);
  std::int16_t samples[128];
  EXPECT_EQ(kx81RdData(samples, 128), 0);
  EXPECT_EQ(kx81RdData(samples, 1), 0);
}

// The rack sends samples high byte first. An auto-zero correction far beyond full scale
// drives each converter to its limit: -2048 counts (0xF800) on the 12-bit card, +32767
// (0x7FFF) on the 16-bit one, which a raw element shows as 248 and -129 on a little-endian
// host.
TEST_F(Rack, DataSamplesDecodeHighByteFirst) {
  RackModel().card(kFullAmp)->amp->autoZeroCounts = 1e6;
  RackModel().card(kExtAmp)->amp->autoZeroCounts = -1e6;
  const std::pair<std::int16_t, std::int16_t> limits[] = {{kFullAmp, -2048}, {kExtAmp, 32767}};
  for (const auto& [slot, limit] : limits) {
    ASSERT_EQ(kx81SelectChannel(slot), 0);
    std::int16_t samples[2] = {};
    ASSERT_EQ(kx81RdData(samples, 2), 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
    EXPECT_EQ(bytes[0], static_cast<std::uint16_t>(limit) >> 8) << slot;
    EXPECT_EQ(bytes[1], static_cast<std::uint16_t>(limit) & 0xff) << slot;
    EXPECT_EQ(kx81SampleOf(samples, 0), limit);
    EXPECT_EQ(kx81SampleOf(samples, 1), limit);
  }
}

TEST_F(Rack, EepromElementsTravelMostSignificantByteFirst) {
  ASSERT_EQ(kx81WrEeByte(kFullAmp, kFreeEeprom, 0xc8), 0);
  std::uint16_t n = 0;
  ASSERT_EQ(kx81RdEeByte(kFullAmp, kFreeEeprom, &n), 0);
  EXPECT_EQ(n, 0xffc8);
  // The word write sends 0x1234 high byte first; the word read takes byte 4 as the low byte.
  ASSERT_EQ(kx81WrEeWord(kFullAmp, kFreeEeprom, 0x1234), 0);
  ASSERT_EQ(kx81RdEeWord(kFullAmp, kFreeEeprom, &n), 0);
  EXPECT_EQ(n, 0x3412);
  ASSERT_EQ(kx81WrEeDWord(kFullAmp, kFreeEeprom, 0x01020304u), 0);
  std::uint32_t d = 0;
  ASSERT_EQ(kx81RdEeDWord(kFullAmp, kFreeEeprom, &d), 0);
  EXPECT_EQ(d, 0x04030201u);
  unsigned char bytes[4] = {};
  ASSERT_EQ(kx81RdEeBlock(kFullAmp, kFreeEeprom, bytes, "4b"), 0);
  EXPECT_EQ(std::memcmp(bytes, "\x01\x02\x03\x04", 4), 0);
}

TEST_F(Rack, EepromBlockRoundTripWithChecksums) {
  unsigned char record[16] = {};
  record[0] = 0x5a;
  const std::uint16_t i = 0xbeef;
  const std::uint32_t l = 0x12345678u;
  const float f = -3.25f;
  std::memcpy(record + 1, &i, 2);
  std::memcpy(record + 3, &l, 4);
  std::memcpy(record + 8, &f, 4);
  const char* format = " b i l C f 2c";
  ASSERT_EQ(kx81WrEeBlock(kFullAmp, kFreeEeprom, record, format), 0);
  unsigned sum = 0;
  for (int k = 0; k < 8; ++k) sum += record[k];
  EXPECT_EQ(sum % 256, 0u);
  sum = 0;
  for (int k = 8; k < 13; ++k) sum += record[k];
  EXPECT_EQ(sum % 256, 0u);
  EXPECT_EQ(record[13], 0);
  unsigned char back[16] = {};
  ASSERT_EQ(kx81RdEeBlock(kFullAmp, kFreeEeprom, back, format), 0);
  EXPECT_EQ(std::memcmp(back, record, 14), 0);
}

}  // namespace

// EEPROM transfers the card refuses, in its command-status word only: none is reported as
// stored or read. The EEPROM holds 2 KiB (addresses 0x000..0x7ff).
struct RefusalCase {
  const char* name;
  std::function<std::int32_t(void* out)> call;
  std::optional<sim::CommandStatusFault> fault;  // a refusal the card makes of its own
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedEeprom : public Rack, public ::testing::WithParamInterface<RefusalCase> {};

template <typename T>
T* As(void* out) {
  return static_cast<T*>(out);
}

constexpr std::uint16_t kWriteFailed = 0x0020;

const RefusalCase kRefusals[] = {
    {"DWordWriteAt7FE", [](void*) { return kx81WrEeDWord(kFullAmp, 0x7fe, 0x01020304u); }, {}},
    {"WordWriteAtMinusOne", [](void*) { return kx81WrEeWord(kFullAmp, -1, 0x1234); }, {}},
    {"ByteReadPastTheEnd", [](void* o) { return kx81RdEeByte(kFullAmp, 0x800, As<std::uint16_t>(o)); }, {}},
    {"DWordReadAcrossTheEnd", [](void* o) { return kx81RdEeDWord(kFullAmp, 0x7fd, As<std::uint32_t>(o)); }, {}},
    {"BlockReadRunningPastTheEnd",
     [](void* o) { return kx81RdEeBlock(kFullAmp, 0x800, As<unsigned char>(o), "2l"); }, {}},
    {"WriteTheCardRefuses", [](void*) { return kx81WrEeByte(kFullAmp, kFreeEeprom, 0x55); },
     sim::CommandStatusFault{0xa0, kFullAmp, kWriteFailed, 1}},
    {"ReadTheCardRefuses", [](void* o) { return kx81RdEeWord(kFullAmp, kFreeEeprom, As<std::uint16_t>(o)); },
     sim::CommandStatusFault{0x21, kFullAmp, kWriteFailed, 1}},
};

TEST_P(RefusedEeprom, Is64AndNothingIsStored) {
  if (GetParam().fault) RackModel().faults().addCommandStatus(*GetParam().fault);
  alignas(8) unsigned char out[16];
  std::memset(out, 0xEE, sizeof out);
  const std::int32_t code = GetParam().call(out);
  EXPECT_EQ(code, KX81_INSTRUMENT_ERROR);
  EXPECT_EQ(kx81StatusOf(code), 0);
  for (unsigned char b : out) EXPECT_EQ(b, 0xEE);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedEeprom, ::testing::ValuesIn(kRefusals), kxtest::CaseName());

// The word holds the last element's outcome only, so a refusal in the middle of a block
// would be gone by its end: the block stops at the refused element.
TEST_F(Rack, ABlockStopsAtTheElementTheCardRefused) {
  RackModel().faults().addCommandStatus({0xa1, kFullAmp, kWriteFailed, 1});
  unsigned char record[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  const auto& eeprom = RackModel().card(kFullAmp)->eeprom;
  const auto before = eeprom;
  EXPECT_EQ(kx81WrEeBlock(kFullAmp, kFreeEeprom, record, "b i 2b"), KX81_INSTRUMENT_ERROR);
  EXPECT_EQ(eeprom[kFreeEeprom], 0x11);
  // The elements after the refused word are not sent.
  EXPECT_EQ(eeprom[kFreeEeprom + 3], before[kFreeEeprom + 3]);
  EXPECT_EQ(eeprom[kFreeEeprom + 4], before[kFreeEeprom + 4]);
  // A block that runs past the end keeps what fitted and reports the refusal.
  const std::uint32_t first = 0x0a0b0c0du, second = 0x01020304u;
  unsigned char tail[8];
  std::memcpy(tail, &first, 4);
  std::memcpy(tail + 4, &second, 4);
  EXPECT_EQ(kx81WrEeBlock(kFullAmp, 0x7fc, tail, "2l"), KX81_INSTRUMENT_ERROR);
  EXPECT_EQ(eeprom[0x7fc], 0x0a);
  EXPECT_EQ(eeprom[0x7ff], 0x0d);
}
