// The three transactions against the real board driver, with a scripted instrument on the
// simulated bus and errors injected into single driver routines.
#include "link/transactions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#include "kxtest/scripted_bus.h"

namespace panel {
namespace {

using gpibdrv::simbus::Routine;
using kxtest::ScriptedInstrument;

enum class Kind { Command, Query, PolledQuery };

struct Injected {
  Routine routine;
  int iberr;
};

struct StepCase {
  const char* name;
  Kind kind;
  std::function<void(ScriptedInstrument&)> script;
  std::optional<Injected> inject;
  std::int16_t step;
  std::int16_t statusByte;
  bool driverError;
};

class TransactionStepTest : public kxtest::ScriptedBusTest,
                            public ::testing::WithParamInterface<StepCase> {
 protected:
  void Run(InstrumentLink& link, std::string& reply) {
    switch (GetParam().kind) {
      case Kind::Command:
        SendCommand(link, "B1");
        break;
      case Kind::Query:
        SendQuery(link, "G?", reply, 8);
        break;
      case Kind::PolledQuery:
        SendPolledQuery(link, "Q2", reply, 32);
        break;
    }
  }
};

TEST_P(TransactionStepTest, RecordsTheFailingStep) {
  const StepCase& c = GetParam();
  c.script(*instrument);
  if (c.inject) {
    gpibdrv::simbus::InjectError(c.inject->routine, c.inject->iberr);
  }
  InstrumentLink link;
  link.Gpib.iAddr = 29;
  link.iErrStep = 55;
  link.iStatusByte = 0x7F;
  std::string reply(32, ' ');
  Run(link, reply);
  EXPECT_EQ(link.iErrStep, c.step);
  EXPECT_EQ(link.iStatusByte, c.statusByte);
  EXPECT_EQ(Failed(link.Gpib), c.driverError);
  if (c.inject) {
    EXPECT_EQ(link.Gpib.iberr, c.inject->iberr);
  }
}

void Status(ScriptedInstrument& i, std::vector<std::uint8_t> bytes) { i.expect().status(std::move(bytes)); }

const StepCase kStepCases[] = {
    {"CommandOk", Kind::Command, [](auto& i) { Status(i, {0x40}); }, {}, 0, 0, false},
    {"InvalidCommand", Kind::Command, [](auto& i) { Status(i, {0x42}); }, {}, 6, 0x02, false},
    {"NoRqsBit", Kind::Command, [](auto& i) { Status(i, {0x00}); }, {}, 6, 0x00, false},
    {"InProgress", Kind::Command, [](auto& i) { Status(i, {0xC0}); }, {}, 6, 0x80, false},
    {"AutoZeroError", Kind::Query, [](auto& i) { i.expect().reply("1").status({0x50}); }, {}, 6,
     0x10, false},
    {"SendFails", Kind::Command, [](auto&) {}, Injected{Routine::Send, GPIB_ENOL}, 1, 0, true},
    {"ReceiveFails", Kind::Query, [](auto&) {}, Injected{Routine::Receive, GPIB_EABO}, 2, 0, true},
    {"WaitSrqFails", Kind::Command, [](auto&) {}, Injected{Routine::WaitSRQ, GPIB_EBUS}, 3, 0, true},
    {"NoServiceRequest", Kind::Command, [](auto& i) { i.expect().noSrq(); }, {}, 4, 0, false},
    {"PollFails", Kind::Query, [](auto& i) { i.expect().reply("1"); },
     Injected{Routine::ReadStatusByte, GPIB_ESTB}, 5, 0, true},
    {"PolledQueryOk", Kind::PolledQuery,
     [](auto& i) { i.expect().reply("x").status({0x00, 0x40}).keepSrq(); }, {}, 0, 0, false},
    {"PolledQueryNoSystem", Kind::PolledQuery, [](auto&) {},
     Injected{Routine::ReadStatusByte, GPIB_EABO}, 100, 0, true},
    {"PolledQueryReceiveFails", Kind::PolledQuery, [](auto& i) { i.expect().keepSrq(); },
     Injected{Routine::Receive, GPIB_EABO}, 2, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Steps, TransactionStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TransactionTest : public kxtest::ScriptedBusTest {
 protected:
  TransactionTest() { link.Gpib.iAddr = 29; }
  InstrumentLink link;
};

TEST_F(TransactionTest, QueryReadsInPlaceAndKeepsTheRestOfTheBuffer) {
  instrument->expect().reply("12345");
  std::string reply(8, ' ');
  SendQuery(link, "G?", reply, 8);
  EXPECT_EQ(link.iErrStep, 0);
  EXPECT_EQ(reply, "12345   ");
  EXPECT_EQ(link.lRecvCount, 5);
  EXPECT_EQ(instrument->messages(), (std::vector<std::string>{"G?"}));
}

TEST_F(TransactionTest, ALongerReplyIsCutAtTheCount) {
  instrument->expect().reply("ABCDEFGHIJ");
  std::string reply(6, ' ');
  SendQuery(link, "X?", reply, 6);
  EXPECT_EQ(reply, "ABCDEF");
}

TEST_F(TransactionTest, TheDriverNeverWritesPastTheCallersBuffer) {
  instrument->expect().reply("ABCDEFGHIJ");
  std::string reply(4, ' ');
  SendQuery(link, "X?", reply, 8);
  EXPECT_EQ(reply, "ABCD");
  EXPECT_EQ(link.lRecvCount, 4);
}

TEST_F(TransactionTest, ASendFailureSendsNothingFurther) {
  gpibdrv::simbus::InjectError(Routine::Send, GPIB_ENOL);
  std::string reply(8, '#');
  SendQuery(link, "G?", reply, 8);
  EXPECT_EQ(link.iErrStep, kStepSend);
  EXPECT_EQ(reply, "########");
  // The next transaction starts clean.
  SendCommand(link, "B1");
  EXPECT_EQ(link.iErrStep, 0);
  EXPECT_FALSE(Failed(link.Gpib));
}

TEST_F(TransactionTest, ASlowCommandCompletesWithinTheDriversWait) {
  instrument->expect().srqAfter(std::chrono::milliseconds(20));
  SendCommand(link, "B2");
  EXPECT_EQ(link.iErrStep, 0);
}

}  // namespace
}  // namespace panel
