// The command tables once more, through the real board driver with the scripted instrument:
// every text crosses the driver's C interface and the simulated bus as it would a real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_cases.h"
#include "gpib.h"
#include "kx81cal.h"
#include "kxtest/scripted_bus.h"

namespace {

using Texts = std::vector<std::string>;

std::string StatusWordReply(std::uint16_t word) {
  std::string r(6, '\0');
  r[4] = static_cast<char>(word >> 8);
  r[5] = static_cast<char>(word & 0xff);
  return r;
}

template <typename Case>
class OnTheBus : public ::testing::TestWithParam<Case> {
 protected:
  OnTheBus() {
    kx81::State() = kx81::LibraryState{};
    kx81SetAddress(0, 29);
  }
  kxtest::ScopedInstrument instrument;
};

using AsciiOnTheBus = OnTheBus<kxtest::CommandCase>;
using WriteOnTheBus = OnTheBus<kxtest::WriteCase>;
using ReadOnTheBus = OnTheBus<kxtest::ReadCase>;

TEST_P(AsciiOnTheBus, ArrivesAsSent) {
  ASSERT_EQ(GetParam().call(), 0);
  EXPECT_EQ(instrument->messages(), Texts{GetParam().text});
}

TEST_P(WriteOnTheBus, ArrivesWithItsStatusRead) {
  instrument->expect();
  instrument->expect().reply(StatusWordReply(0));
  ASSERT_EQ(GetParam().call(), 0);
  EXPECT_EQ(instrument->messages(), (Texts{GetParam().text, GetParam().status}));
}

TEST_P(ReadOnTheBus, DecodesTheReplyAndHonoursTheStoreTiming) {
  const kxtest::ReadCase& c = GetParam();
  std::string reply(c.replyLength, '\x5a');
  std::copy(c.replyAt4.begin(), c.replyAt4.end(), reply.begin() + 4);
  instrument->expect().reply(reply);
  instrument->expect().reply(StatusWordReply(0));
  instrument->expect().reply(reply);
  instrument->expect().reply(StatusWordReply(0x0001));
  std::int16_t value = 0x7777;
  ASSERT_EQ(c.call(&value), 0);
  EXPECT_EQ(value, c.value);
  value = 0x7777;
  EXPECT_EQ(c.call(&value), 64);
  EXPECT_EQ(value, c.timing == kxtest::Timing::Early ? c.value : 0x7777);
  ASSERT_EQ(instrument->messages().size(), 4u);
  EXPECT_EQ(instrument->messages()[0], c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, AsciiOnTheBus, ::testing::ValuesIn(kxtest::AsciiCommandCases()),
                         kxtest::CaseName());
INSTANTIATE_TEST_SUITE_P(Texts, WriteOnTheBus, ::testing::ValuesIn(kxtest::WriteCases()), kxtest::CaseName());
INSTANTIATE_TEST_SUITE_P(Replies, ReadOnTheBus, ::testing::ValuesIn(kxtest::ReadCases()), kxtest::CaseName());

}  // namespace
