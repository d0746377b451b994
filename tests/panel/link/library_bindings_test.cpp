// The KX81CAL bindings against the real library and board driver, with a scripted
// instrument: what each binding hands to the library and which return codes it reports.
#include "link/library_bindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#include "kxtest/primitive_replies.h"
#include "kxtest/scripted_bus.h"
#include "link/errors.h"
#include "link/message_box.h"
#include "link/named_library.h"
#include "raised_error.h"

#define KX81CAL_NO_MIXED_CASE
#include <kx81cal.h>

namespace panel {
namespace {

using Messages = std::vector<std::string>;
using Shown = RecordingMessageBox::Shown;

using kxtest::WordReply;

class LibraryBindingsTest : public kxtest::ScriptedBusTest {
 protected:
  LibraryBindingsTest() { lib::kx81SetAddress(0, 29); }

  // The command-status read that follows every primitive, with the given word.
  void CommandStatus(int word) { instrument->expect().reply(WordReply(word)); }

  RecordingMessageBox box;
  ScopedMessageBox installed{box};
};

TEST_F(LibraryBindingsTest, ReadsAndWritesReachTheInstrument) {
  instrument->expect().reply(WordReply(258));
  CommandStatus(0);
  std::int16_t value = 0;
  static_cast<void>(lib::kx81RdDac(5, 1, value));
  EXPECT_EQ(value, 258);

  instrument->expect();
  CommandStatus(0);
  EXPECT_EQ(lib::kx81WrDac(5, 1, -1), 0);

  instrument->expect().reply(WordReply(2));
  CommandStatus(0);
  std::int16_t commandSet = 0;
  lib::kx81RdCommandSet(3, commandSet);
  EXPECT_EQ(commandSet, 2);

  instrument->expect();
  CommandStatus(0);
  EXPECT_EQ(lib::kx81SelSysMode(3, 0xFF), 0);
  EXPECT_EQ(instrument->messages(),
            (Messages{"<0000203001", "<00002000", ">000020b001ffff", "<00002000", "<0000080b",
                      "<00000800", ">000008e5fb", "<00000800"}));
  EXPECT_EQ(box.count(), 0U);
}

TEST_F(LibraryBindingsTest, AnInstrumentStatusIsReportedAndRaises28000) {
  instrument->expect().reply(WordReply(99)).status({0x42});
  std::int16_t value = 7;
  EXPECT_EQ(Raised([&] { static_cast<void>(lib::kx81RdDac(5, 1, value)); }), kErrAlreadyShown);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(box.shown(), (std::vector<Shown>{{"Status Byte: 2h InvalidCommand", "PANEL81"}}));
}

TEST_F(LibraryBindingsTest, ADriverErrorIsReportedWithItsName) {
  gpibdrv::simbus::InjectError(gpibdrv::simbus::Routine::Send, GPIB_ENOL);
  EXPECT_EQ(Raised([] { (void)lib::kx81SelDebugMode(3, 1); }), kErrAlreadyShown);
  EXPECT_EQ(box.count(), 1U);
  EXPECT_EQ(box.last(), (Shown{"iberr:  2 - ENOL", "PANEL81"}));
}

TEST_F(LibraryBindingsTest, FailuresWithoutStatusOrDriverErrorPassQuietly) {
  // No service request: the library's code is 32 with both upper fields 0.
  instrument->expect().reply(WordReply(99)).noSrq();
  std::int16_t value = 7;
  EXPECT_EQ(Raised([&] { static_cast<void>(lib::kx81RdDac(5, 1, value)); }), 0);
  EXPECT_EQ(value, 7);
  // A non-zero command-status word: 64 alone.
  instrument->expect().reply(WordReply(99));
  CommandStatus(0x0100);
  EXPECT_EQ(Raised([&] { static_cast<void>(lib::kx81RdDac(5, 1, value)); }), 0);
  EXPECT_EQ(value, 7);
  // A write the card refuses hands its code back for the caller to report.
  instrument->expect();
  CommandStatus(0x0100);
  EXPECT_EQ(lib::kx81WrDac(5, 1, 4), KX81_INSTRUMENT_ERROR);
  EXPECT_EQ(box.count(), 0U);
}

TEST_F(LibraryBindingsTest, FirmwareRevisionIsEightCharacters) {
  const std::pair<std::string, const char*> cases[] = {
      {std::string(4, '\0') + std::string("1.2\0\0\0\0\0", 8), "1.2     "},
      {std::string(4, '\0') + "V1.23456", "V1.23456"},
      {std::string(4, '\0') + std::string("\0XYZ1234", 8), "        "}};
  for (const auto& [reply, text] : cases) {
    instrument->expect().reply(reply);
    CommandStatus(0);
    std::string rev = "previous text";
    lib::kx81RdFwRev(4, rev);
    EXPECT_EQ(rev, text);
    EXPECT_EQ(instrument->messages().at(instrument->messages().size() - 2), "<00001068");
  }
}

TEST_F(LibraryBindingsTest, EepromByteAndModeReads) {
  instrument->expect().reply(std::string(4, '\0') + '\x2A');
  CommandStatus(0);
  std::int16_t byte = 0;
  lib::kx81RdEeByte(17, 0x10, byte);
  EXPECT_EQ(byte, 0x2A);
  EXPECT_EQ(instrument->messages(), (Messages{"<010002200010", "<01000200"}));

  instrument->expect().reply(std::string(4, '\0') + '\x05' + '\0');
  CommandStatus(0);
  std::int16_t mode = 0;
  lib::kx81RdSysMode2(3, mode);
  EXPECT_EQ(mode, 5);
}

TEST_F(LibraryBindingsTest, TheAddressGoesToTheLibrary) {
  lib::kx81SetAddress(0, 12);
  std::int16_t mode = 0;
  // Nothing listens at 12: the send fails with no listeners.
  EXPECT_EQ(Raised([&] { lib::kx81RdDebugMode(3, mode); }), kErrAlreadyShown);
  EXPECT_EQ(box.last().text, "iberr:  2 - ENOL");
  EXPECT_TRUE(instrument->messages().empty());
}

// Every binding against the export of its own name, called directly with the same
// arguments and the same scripted replies: the same bus traffic and the same result.
struct BindingCase {
  const char* name;
  std::function<void(kxtest::ScriptedInstrument&)> script;
  std::function<std::string()> binding;  // the out-argument as text
  std::function<std::string(NamedLibrary&, std::int32_t&)> direct;  // the same via the export
};

template <typename Fn>
Fn* Export(NamedLibrary& kx81cal, const char* name) {
  Fn* fn = nullptr;
  return BindOnce(kx81cal, fn, name);
}

// A read primitive: its reply, then the command-status word 0.
void ScriptRead(kxtest::ScriptedInstrument& i) {
  i.expect().reply(WordReply(0x0A05));
  i.expect().reply(WordReply(0));
}
// A write primitive: no reply, then the command-status word 0.
void ScriptWrite(kxtest::ScriptedInstrument& i) {
  i.expect();
  i.expect().reply(WordReply(0));
}

constexpr std::int16_t kChannel = 6;
constexpr std::int16_t kMode = 0x21;

BindingCase ReadCase(const char* name, void (*binding)(std::int16_t, std::int16_t&),
                     const char* exportName) {
  return {name, ScriptRead,
          [binding] {
            std::int16_t v = -1;
            binding(kChannel, v);
            return std::to_string(v);
          },
          [exportName](NamedLibrary& kx, std::int32_t& ret) {
            std::int16_t v = -1;
            ret = Export<decltype(::KX81RDSYSMODE)>(kx, exportName)(kChannel, &v);
            return std::to_string(v);
          }};
}

BindingCase SelectCase(const char* name, std::int32_t (*binding)(std::int16_t, std::int16_t),
                       const char* exportName) {
  return {name, ScriptWrite, [binding] { return std::to_string(binding(kChannel, kMode)); },
          [exportName](NamedLibrary& kx, std::int32_t& ret) {
            ret = Export<decltype(::KX81SELSYSMODE)>(kx, exportName)(kChannel, kMode);
            return std::to_string(ret);
          }};
}

const BindingCase kBindingCases[] = {
    ReadCase("kx81RdCommandSet", lib::kx81RdCommandSet, "KX81RDCOMMANDSET"),
    ReadCase("kx81RdDigType", lib::kx81RdDigType, "KX81RDDIGTYPE"),
    ReadCase("kx81RdSysMode", lib::kx81RdSysMode, "KX81RDSYSMODE"),
    ReadCase("kx81RdSysMode2", lib::kx81RdSysMode2, "KX81RDSYSMODE2"),
    ReadCase("kx81RdDebugMode", lib::kx81RdDebugMode, "KX81RDDEBUGMODE"),
    SelectCase("kx81SelSysMode", lib::kx81SelSysMode, "KX81SELSYSMODE"),
    SelectCase("kx81SelSysMode2", lib::kx81SelSysMode2, "KX81SELSYSMODE2"),
    SelectCase("kx81SelDebugMode", lib::kx81SelDebugMode, "KX81SELDEBUGMODE"),
    {"kx81RdDac", ScriptRead,
     [] {
       std::int16_t v = -1;
       static_cast<void>(lib::kx81RdDac(5, 2, v));
       return std::to_string(v);
     },
     [](NamedLibrary& kx, std::int32_t& ret) {
       std::int16_t v = -1;
       ret = Export<decltype(::KX81RDDAC)>(kx, "KX81RDDAC")(5, 2, &v);
       return std::to_string(v);
     }},
    {"kx81WrDac", ScriptWrite,
     [] { return std::to_string(lib::kx81WrDac(5, 2, 0x0123)); },
     [](NamedLibrary& kx, std::int32_t& ret) {
       ret = Export<decltype(::KX81WRDAC)>(kx, "KX81WRDAC")(5, 2, 0x0123);
       return std::to_string(ret);
     }},
    {"kx81RdEeByte",
     [](auto& i) {
       i.expect().reply(std::string(4, '\0') + '\x9C');
       i.expect().reply(WordReply(0));
     },
     [] {
       std::int16_t v = -1;
       lib::kx81RdEeByte(17, 0x2B, v);
       return std::to_string(v);
     },
     [](NamedLibrary& kx, std::int32_t& ret) {
       std::uint16_t v = 0xFFFF;
       ret = Export<decltype(::KX81RDEEBYTE)>(kx, "KX81RDEEBYTE")(17, 0x2B, &v);
       // The library widens the byte with its sign (0x9C gives 0xFF9C); the panel's 16-bit
       // variable holds that cell as it is.
       return std::to_string(static_cast<std::int16_t>(v));
     }},
    {"kx81RdFwRev",
     [](auto& i) {
       i.expect().reply(std::string(4, '\0') + "V3.01abc");
       i.expect().reply(WordReply(0));
     },
     [] {
       std::string rev;
       lib::kx81RdFwRev(4, rev);
       return rev;
     },
     [](NamedLibrary& kx, std::int32_t& ret) {
       char buffer[9] = "        ";
       ret = Export<decltype(::KX81RDFWREV)>(kx, "KX81RDFWREV")(4, buffer);
       return std::string(buffer);
     }},
};

class EveryBinding : public kxtest::ScriptedBusTest,
                     public ::testing::WithParamInterface<BindingCase> {
 protected:
  EveryBinding() { lib::kx81SetAddress(0, 29); }
  RecordingMessageBox box;
  ScopedMessageBox installed{box};
};

TEST_P(EveryBinding, SendsWhatTheExportOfItsNameSends) {
  const BindingCase& c = GetParam();
  NamedLibrary kx81cal(lib::kKx81CalFileName);
  c.script(*instrument);
  std::int32_t ret = -1;
  const std::string direct = c.direct(kx81cal, ret);
  ASSERT_EQ(ret, 0) << "the script does not fit the primitive";
  const Messages expected = instrument->messages();
  ASSERT_FALSE(expected.empty());

  c.script(*instrument);
  EXPECT_EQ(c.binding(), direct);
  const Messages all = instrument->messages();
  EXPECT_EQ(Messages(all.begin() + static_cast<std::ptrdiff_t>(expected.size()), all.end()),
            expected);
  EXPECT_EQ(box.count(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Bindings, EveryBinding, ::testing::ValuesIn(kBindingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panel
