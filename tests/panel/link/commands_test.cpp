// Every ASCII command procedure: the text it sends, how it decodes the reply, the arguments
// it rejects and what a failed transaction leaves behind.
#include "link/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gpibdrv/sim_bus.h"
#include "kxtest/scripted_bus.h"
#include "link/errors.h"
#include "link/message_box.h"
#include "link/transactions.h"
#include "raised_error.h"

namespace panel {
namespace {

using Shown = RecordingMessageBox::Shown;
using Messages = std::vector<std::string>;

class CommandsTest : public kxtest::ScriptedBusTest {
 protected:
  CommandsTest() { link.Gpib.iAddr = 29; }

  InstrumentLink link;
  RecordingMessageBox box;
  ScopedMessageBox installed{box};
};

struct SendCase {
  std::function<void(InstrumentLink&)> call;
  const char* text;  // null: nothing is sent
};

TEST_F(CommandsTest, CommandTexts) {
  const SendCase cases[] = {
      {[](auto& l) { kx81DoAbal(l); }, "B1"},
      {[](auto& l) { kx81DoAzro(l); }, "B2"},
      {[](auto& l) { kx81SetChannel(l, 3); }, "S 3"},
      {[](auto& l) { kx81SetChannel(l, -2); }, "S-2"},
      {[](auto& l) { kx81SetChannel(l, 0); }, "S 0"},
      {[](auto& l) { kx81SetGain(l, 1.5F, 0); }, "G 1.5"},
      {[](auto& l) { kx81SetGain(l, 1.5F, -1); }, "G* 1.5"},
      {[](auto& l) { kx81SetGain(l, 1000.0F, 1); }, "G* 1000"},
      {[](auto& l) { kx81SetExcI(l, 0.5F); }, "I .5"},
      {[](auto& l) { kx81SetExcV(l, 10.0F); }, "V 10"},
      {[](auto& l) { kx81SetExcV(l, -2.5F); }, "V-2.5"},
      {[](auto& l) { kx81SetFilter(l, 1000.0F); }, "F1000"},
      {[](auto& l) { kx81SetFilter(l, 2.5F); }, "F2"},
      {[](auto& l) { kx81SetFilter(l, 3.5F); }, "F4"},
      {[](auto& l) { kx81SetAttenuator(l, 0.1F); }, "X0.1000"},
      {[](auto& l) { kx81SetAttenuator(l, 1.0F); }, "X1.0000"},
      {[](auto& l) { kx81SetResistor(l, 0, 350.0F); }, "C4R1 350"},
      {[](auto& l) { kx81SetResistor(l, 1, 0.0F); }, "C4R2 0"},
      {[](auto& l) { kx81SetResistor(l, 2, -1.0F); }, "C4S1"},
      {[](auto& l) { kx81SetResistor(l, 3, 59.88F); }, "C4S2 59.88"},
      {[](auto& l) { kx81SetResistor(l, 4, 350.0F); }, nullptr},
      {[](auto& l) { kx81SetResistor(l, -1, 350.0F); }, nullptr},
      {[](auto& l) { kx81SetAzroMode(l, 0); }, "C1A1Y0"},
      {[](auto& l) { kx81SetAzroMode(l, 1); }, "C1A1Y1"},
      {[](auto& l) { kx81SetAzroMode(l, 2); }, "C1A0"},
      {[](auto& l) { kx81SetOpMode2(l, 0, 0); }, "C1A0"},
      {[](auto& l) { kx81SetOpMode2(l, 1, -1); }, "C1B1"},
      {[](auto& l) { kx81SetOpMode2(l, 2, 1); }, "C1Z1"},
      {[](auto& l) { kx81SetOpMode2(l, 3, 0); }, "C1E0"},
      {[](auto& l) { kx81SetOpMode2(l, 4, 5); }, "C1Y1"},
      {[](auto& l) { kx81SetOpMode2(l, 5, 0); }, "C1S0"},
      {[](auto& l) { kx81TweakGain(l, -1); }, "G+"},
      {[](auto& l) { kx81TweakGain(l, 0); }, "G-"},
      {[](auto& l) { kx81SetInputMode(l, -1); }, nullptr},
      {[](auto& l) { kx81SetInputMode(l, 9); }, nullptr},
  };
  for (const SendCase& c : cases) {
    const std::size_t before = instrument->messages().size();
    c.call(link);
    const Messages sent = instrument->messages();
    if (c.text == nullptr) {
      EXPECT_EQ(sent.size(), before) << "sent " << sent.back();
    } else {
      ASSERT_EQ(sent.size(), before + 1) << c.text;
      EXPECT_EQ(sent.back(), c.text);
    }
  }
  EXPECT_EQ(box.count(), 0U);
}

TEST_F(CommandsTest, InputModeTexts) {
  const char* texts[] = {"C2TR", "C2VC", "C2R1", "C2R2", "C2S1", "C2S2", "C2MV", "C2MI", "C2MX"};
  for (std::int16_t mode = 0; mode <= 8; ++mode) {
    kx81SetInputMode(link, mode);
    EXPECT_EQ(instrument->messages().back(), texts[mode]);
  }
}

TEST_F(CommandsTest, RejectedArgumentsShowTheirMessageAndSendNothing) {
  kx81SetAzroMode(link, 3);
  kx81SetAzroMode(link, -1);
  kx81SetOpMode2(link, 6, 1);
  kx81SetOpMode2(link, -1, 0);
  EXPECT_TRUE(instrument->messages().empty());
  EXPECT_EQ(box.shown(), (std::vector<Shown>{{"iMode= 3", "kx81SetAzroMode"},
                                             {"iMode=-1", "kx81SetAzroMode"},
                                             {"What are we doing here?!", "PANEL81"},
                                             {"What are we doing here?!", "PANEL81"}}));
}

struct NumberQueryCase {
  std::function<void(InstrumentLink&, float&)> call;
  const char* command;
  const char* reply;
  float value;
};

TEST_F(CommandsTest, NumberQueries) {
  const NumberQueryCase cases[] = {
      {[](auto& l, float& v) { kx81GetAttenuator(l, v); }, "X?", "0.1000", 0.1F},
      {[](auto& l, float& v) { kx81GetAttenuator(l, v); }, "X?", "0.12345678", 0.1234F},
      {[](auto& l, float& v) { kx81GetExcI(l, v); }, "I?", " .5", 0.5F},
      {[](auto& l, float& v) { kx81GetExcV(l, v); }, "V?", "10.0000\n", 10.0F},
      {[](auto& l, float& v) { kx81GetExcV(l, v); }, "V?", "-", 0.0F},
      {[](auto& l, float& v) { kx81GetFilter(l, v); }, "F?", "1 000", 1000.0F},
      {[](auto& l, float& v) { kx81GetFilter(l, v); }, "F?", "OFF", 0.0F},
  };
  for (const NumberQueryCase& c : cases) {
    instrument->expect().reply(c.reply);
    float value = -99.0F;
    c.call(link, value);
    EXPECT_EQ(instrument->messages().back(), c.command);
    EXPECT_FLOAT_EQ(value, c.value) << c.command << " \"" << c.reply << '"';
  }
}

TEST_F(CommandsTest, GainQuery) {
  const struct {
    const char* reply;
    float gain;
    std::int16_t variable;
  } cases[] = {{"*12.3456", 12.3456F, -1}, {" 1.0000 ", 1.0F, 0}, {"*", 0.0F, -1},
               {"1000", 1000.0F, 0},       {"* 2.5", 2.5F, -1}};
  for (const auto& c : cases) {
    instrument->expect().reply(c.reply);
    float gain = -1.0F;
    std::int16_t variable = 7;
    kx81GetGain(link, gain, variable);
    EXPECT_EQ(instrument->messages().back(), "G?");
    EXPECT_FLOAT_EQ(gain, c.gain) << c.reply;
    EXPECT_EQ(variable, c.variable) << c.reply;
  }
}

TEST_F(CommandsTest, InputModeQuery) {
  const std::pair<const char*, std::int16_t> cases[] = {
      {"TR", 0}, {"VC", 1}, {"R1", 2}, {"R2", 3}, {"S1", 4}, {"S2", 5}, {"MV", 6},
      {"MI", 7}, {"MX", 8}, {"XX", -1}, {"tr", -1}, {"T", -1}, {"VCX", 1}};
  for (const auto& [reply, mode] : cases) {
    instrument->expect().reply(reply);
    std::int16_t iMode = 42;
    kx81GetInputMode(link, iMode);
    EXPECT_EQ(instrument->messages().back(), "C2?");
    EXPECT_EQ(iMode, mode) << '"' << reply << '"';
  }
}

TEST_F(CommandsTest, TextQueriesKeepTheirPrefilledLength) {
  instrument->expect().reply("8130-A");
  instrument->expect().reply("SN001234");
  instrument->expect().reply("8100 V2.01 rev C");
  std::string model = "old";
  std::string serial;
  std::string version;
  kx81GetModelNumber(link, model);
  kx81GetSerialNumber(link, serial);
  kx81GetSystemVersion(link, version);
  EXPECT_EQ(instrument->messages(), (Messages{"Q56", "Q57", "Q0"}));
  EXPECT_EQ(model, "8130-A  ");
  EXPECT_EQ(serial, "SN001234");
  EXPECT_EQ(version, "8100 V2.01 r");
}

TEST_F(CommandsTest, OpModeQueryTakesTheCharacterCode) {
  instrument->expect().reply("\xC3");
  instrument->expect().reply("A");
  std::int16_t mode = 0;
  kx81GetOpMode(link, mode);
  EXPECT_EQ(mode, 0xC3);
  kx81GetOpMode(link, mode);
  EXPECT_EQ(mode, 65);
  EXPECT_EQ(instrument->messages(), (Messages{"C1D?", "C1D?"}));
}

TEST_F(CommandsTest, SampleQueriesDecodeHighByteFirst) {
  const std::pair<std::string, std::int16_t> cases[] = {
      {std::string("\xFF\xFE", 2), -2}, {std::string("\x01\x00", 2), 256},
      {std::string("\x7F\xFF", 2), 32767}, {std::string("\x80\x00", 2), -32768}};
  for (const auto& [reply, sample] : cases) {
    instrument->expect().reply(reply);
    std::int16_t value = 0;
    kx81ReadData(link, value);
    EXPECT_EQ(instrument->messages().back(), "R1D1");
    EXPECT_EQ(value, sample);
  }
  std::string block;
  for (int i = 0; i < kBlockSamples; ++i) {
    const int v = (i - 64) * 300;
    block += static_cast<char>((v >> 8) & 0xFF);
    block += static_cast<char>(v & 0xFF);
  }
  instrument->expect().reply(block);
  std::array<std::int16_t, kBlockSamples> samples{};
  kx81ReadData128(link, samples);
  EXPECT_EQ(instrument->messages().back(), "R1D128");
  for (int i = 0; i < kBlockSamples; ++i) {
    EXPECT_EQ(samples[static_cast<std::size_t>(i)], (i - 64) * 300) << i;
  }
}

TEST_F(CommandsTest, SystemQueryFlagsEveryPresentSlot) {
  std::string map(32, '\0');
  map[0] = '\x05';
  map[1] = '\x80';
  map[15] = '\x01';
  map[16] = '\xFF';  // beyond the map: not used
  instrument->expect().reply(map).status({0x00, 0x40}).keepSrq();
  std::array<std::int16_t, kSlotCount> installed{};
  installed.fill(7);
  kx81GetSystem(link, installed);
  EXPECT_EQ(instrument->messages(), (Messages{"Q2"}));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const bool present = slot == 0 || slot == 2 || slot == 15 || slot == 120;
    EXPECT_EQ(installed[static_cast<std::size_t>(slot)], present ? kTrue : kFalse) << slot;
  }
}

// A sample reply cut short by the bus is a failed read, reported once with what arrived;
// the caller's samples keep their values instead of taking the blanks of the buffer.
TEST_F(CommandsTest, ShortSampleRepliesAreFailedReads) {
  struct Case {
    const char* command;
    std::size_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {"R1D1", 1, "Reply too short\nReceived 1 of 2 bytes"},
      {"R1D128", 10, "Reply too short\nReceived 10 of 256 bytes"},
      {"R1D128", 255, "Reply too short\nReceived 255 of 256 bytes"},
  };
  for (const Case& c : cases) {
    instrument->expect().reply(std::string(c.bytes, '\x01'));
    box.clear();
    std::int16_t sample = 7;
    std::array<std::int16_t, kBlockSamples> block{};
    block.fill(7);
    const bool single = c.command == std::string("R1D1");
    EXPECT_EQ(Raised([&] { single ? kx81ReadData(link, sample) : kx81ReadData128(link, block); }),
              kErrAlreadyShown)
        << c.text;
    EXPECT_EQ(instrument->messages().back(), c.command);
    EXPECT_EQ(box.shown(), (std::vector<Shown>{{c.text, "PANEL81"}}));
    EXPECT_EQ(link.iErrStep, kStepShortReply);
    EXPECT_EQ(sample, 7);
    EXPECT_TRUE(std::ranges::all_of(block, [](std::int16_t v) { return v == 7; })) << c.text;
  }
}

// Characters of the system map that never arrived are no card, whatever the blank filler's
// bits would say: a reply of one character lists only the slots 0..7 it names.
TEST_F(CommandsTest, SystemQueryCharactersThatDidNotArriveAreNoCard) {
  struct Case {
    std::string reply;
    std::vector<int> present;
  };
  std::string full(32, '\0');
  full[0] = '\x08';
  full[1] = ' ';  // a real card in slot 13
  const Case cases[] = {
      {"\x08", {3}},
      {"\x08 ", {3, 13}},
      {full.substr(0, 15), {3, 13}},
      {full, {3, 13}},
  };
  for (const Case& c : cases) {
    instrument->expect().reply(c.reply).status({0x40, 0x40}).keepSrq();
    std::array<std::int16_t, kSlotCount> installed{};
    kx81GetSystem(link, installed);
    std::vector<int> present;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (installed[static_cast<std::size_t>(slot)] == kTrue) present.push_back(slot);
    }
    EXPECT_EQ(present, c.present) << c.reply.size() << " characters";
  }
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(CommandsTest, TableQueries) {
  std::string table2;
  for (int i = 0; i < 8; ++i) {
    table2 += "  " + std::to_string(1 << i) + std::string(6 - std::to_string(1 << i).size(), ' ');
  }
  instrument->expect().reply(table2);
  std::array<float, kMaxTableEntries> values{};
  values.fill(-1.0F);
  kx81GetTable(link, 2, values);
  EXPECT_EQ(instrument->messages(), (Messages{"Q5 2"}));
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(i)], static_cast<float>(1 << i)) << i;
  }
  EXPECT_FLOAT_EQ(values[8], -1.0F);

  // A short reply leaves blanks, which scan as 0.
  instrument->expect().reply("   1.000");
  kx81GetTable(link, 5, values);
  EXPECT_EQ(instrument->messages().back(), "Q5 5");
  EXPECT_FLOAT_EQ(values[0], 1.0F);
  EXPECT_FLOAT_EQ(values[1], 0.0F);

  for (std::int16_t bad : {0, 6, -1}) {
    kx81GetTable(link, bad, values);
  }
  EXPECT_EQ(instrument->messages().size(), 2U);
}

TEST_F(CommandsTest, EachTableReadsItsOwnNumberOfEntries) {
  // 16, 8, 10, 10 and 5 entries of 8 characters; a longer reply is cut at the table's size,
  // so entry k only holds k + 1 when the table reaches that far.
  const std::pair<std::int16_t, std::size_t> tables[] = {{1, 16}, {2, 8}, {3, 10}, {4, 10},
                                                         {5, 5}};
  std::string reply;
  for (int k = 0; k < 20; ++k) {
    const std::string number = std::to_string(k + 1);
    reply += std::string(8 - number.size(), ' ') + number;
  }
  for (const auto& [table, entries] : tables) {
    instrument->expect().reply(reply);
    std::array<float, kMaxTableEntries + 1> values{};
    values.fill(-1.0F);
    kx81GetTable(link, table, values);
    EXPECT_EQ(instrument->messages().back(), "Q5 " + std::to_string(table));
    for (std::size_t k = 0; k < values.size(); ++k) {
      EXPECT_FLOAT_EQ(values[k], k < entries ? static_cast<float>(k + 1) : -1.0F)
          << "table " << table << " entry " << k;
    }
  }
}

TEST_F(CommandsTest, TableQueryIntoATooShortArrayIsASubscriptError) {
  instrument->expect().reply(std::string(128, '1'));
  std::array<float, 4> values{};
  EXPECT_EQ(Raised([&] { kx81GetTable(link, 1, values); }), kErrSubscriptOutOfRange);
  EXPECT_EQ(instrument->messages(), (Messages{"Q5 1"}));
}

TEST_F(CommandsTest, AFailedQueryIsReportedAndLeavesTheResults) {
  instrument->expect().reply("*5.0000").status({0x44});
  float gain = 3.0F;
  std::int16_t variable = 0;
  EXPECT_EQ(Raised([&] { kx81GetGain(link, gain, variable); }), kErrAlreadyShown);
  EXPECT_FLOAT_EQ(gain, 3.0F);
  EXPECT_EQ(variable, 0);
  EXPECT_EQ(box.shown(),
            (std::vector<Shown>{{"Instrument returned error\nStatus Byte: 4h InvalidParameter", "PANEL81"}}));

  instrument->expect().reply("8130").status({0x42});
  std::string model = "previous";
  EXPECT_EQ(Raised([&] { kx81GetModelNumber(link, model); }), kErrAlreadyShown);
  EXPECT_EQ(model, "8130    ");
}

// The number of the error that call raised (0 when none).
int RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

template <typename Value, std::size_t N>
bool AllSeven(const std::array<Value, N>& values) {
  return std::ranges::all_of(values, [](Value v) { return v == Value{7}; });
}

TEST_F(CommandsTest, AFailedQueryLeavesNumbersAndArraysAsTheyWere) {
  // Each query runs on results holding 7 everywhere: true when it raised error 28000 and
  // the results still hold 7.
  struct Case {
    const char* command;
    std::function<bool(InstrumentLink&)> keeps;
  };
  const Case cases[] = {
      {"Q2",
       [](auto& l) {
         std::array<std::int16_t, kSlotCount> v{};
         v.fill(7);
         return RaisedBy([&] { kx81GetSystem(l, v); }) == kErrAlreadyShown && AllSeven(v);
       }},
      {"Q5 1",
       [](auto& l) {
         std::array<float, kMaxTableEntries> v{};
         v.fill(7.0F);
         return RaisedBy([&] { kx81GetTable(l, 1, v); }) == kErrAlreadyShown && AllSeven(v);
       }},
      {"R1D128",
       [](auto& l) {
         std::array<std::int16_t, kBlockSamples> v{};
         v.fill(7);
         return RaisedBy([&] { kx81ReadData128(l, v); }) == kErrAlreadyShown && AllSeven(v);
       }},
      {"R1D1",
       [](auto& l) {
         std::int16_t v = 7;
         return RaisedBy([&] { kx81ReadData(l, v); }) == kErrAlreadyShown && v == 7;
       }},
      {"C1D?",
       [](auto& l) {
         std::int16_t v = 7;
         return RaisedBy([&] { kx81GetOpMode(l, v); }) == kErrAlreadyShown && v == 7;
       }},
      {"C2?",
       [](auto& l) {
         std::int16_t v = 7;
         return RaisedBy([&] { kx81GetInputMode(l, v); }) == kErrAlreadyShown && v == 7;
       }},
      {"F?",
       [](auto& l) {
         float v = 7.0F;
         return RaisedBy([&] { kx81GetFilter(l, v); }) == kErrAlreadyShown && v == 7.0F;
       }},
  };
  for (const Case& c : cases) {
    // A full reply that would decode to other values, then an invalid-parameter status.
    // The system query polls once more, right after its send.
    auto& response = instrument->expect().reply(std::string(256, '1'));
    if (c.command == std::string("Q2")) {
      response.status({0x40, 0x44}).keepSrq();
    } else {
      response.status({0x44});
    }
    box.clear();
    EXPECT_TRUE(c.keeps(link)) << c.command;
    EXPECT_EQ(instrument->messages().back(), c.command);
    ASSERT_EQ(box.count(), 1U) << c.command;
    EXPECT_EQ(box.last().text, "Instrument returned error\nStatus Byte: 4h InvalidParameter")
        << c.command;
  }
}

TEST_F(CommandsTest, AFailedCommandIsReportedOnce) {
  gpibdrv::simbus::InjectError(gpibdrv::simbus::Routine::Send, 2);
  EXPECT_EQ(Raised([&] { kx81SetGain(link, 2.0F, 0); }), kErrAlreadyShown);
  EXPECT_EQ(box.shown(), (std::vector<Shown>{{"GPIB error during Send\niberr:  2 - ENOL", "PANEL81"}}));
  EXPECT_EQ(Raised([&] { kx81SetGain(link, 2.0F, 0); }), 0);
  EXPECT_EQ(box.count(), 1U);
}

TEST_F(CommandsTest, AutoZeroBitAloneIsStillAnInstrumentError) {
  instrument->expect().status({0x50});
  EXPECT_EQ(Raised([&] { kx81DoAzro(link); }), kErrAlreadyShown);
  EXPECT_EQ(box.last().text, "Instrument returned error\nStatus Byte: 10h Azro");
}

}  // namespace
}  // namespace panel
