#include "command_cases.h"

#include "kx81cal.h"

namespace kxtest {

const std::vector<CommandCase>& AsciiCommandCases() {
  static const std::vector<CommandCase> cases = {
      CommandCase{"Azro", [] { return kx81DoAzro(); }, "B2"},
      CommandCase{"ResetCal", [] { return kx81ResetCal(); }, "C0"},
      CommandCase{"OpModesA_S", [] { return kx81SelectOpModes(0x41); }, "C1A1B0Z0E0Y0S1"},
      CommandCase{"OpModesUnusedBit", [] { return kx81SelectOpModes(0x20); }, "C1A0B0Z0E0Y0S0"},
      CommandCase{"OpModesAll", [] { return kx81SelectOpModes(-1); }, "C1A1B1Z1E1Y1S1"},
      CommandCase{"OpModesBZEY", [] { return kx81SelectOpModes(0x1e); }, "C1A0B1Z1E1Y1S0"},
      CommandCase{"Channel", [] { return kx81SelectChannel(12); }, "S12"},
      CommandCase{"ChannelMax", [] { return kx81SelectChannel(4095); }, "S4095"},
      // "S" carries any 16-bit channel number; the instrument judges it, not the library.
      CommandCase{"ChannelNegative", [] { return kx81SelectChannel(-16); }, "S-16"},
      CommandCase{"ChannelBeyondHeader", [] { return kx81SelectChannel(5000); }, "S5000"},
      CommandCase{"CalTR", [] { return kx81SetCalMode(0); }, "C2TR"},
      CommandCase{"CalVC", [] { return kx81SetCalMode(1); }, "C2VC"},
      CommandCase{"CalR1", [] { return kx81SetCalMode(2); }, "C2R1"},
      CommandCase{"CalR2", [] { return kx81SetCalMode(3); }, "C2R2"},
      CommandCase{"CalS1", [] { return kx81SetCalMode(4); }, "C2S1"},
      CommandCase{"CalS2", [] { return kx81SetCalMode(5); }, "C2S2"},
      CommandCase{"CalMV", [] { return kx81SetCalMode(6); }, "C2MV"},
      CommandCase{"CalMI", [] { return kx81SetCalMode(7); }, "C2MI"},
      CommandCase{"CalMX", [] { return kx81SetCalMode(8); }, "C2MX"},
      CommandCase{"Filter", [] { return kx81SetFilter(10000); }, "F10000"},
      CommandCase{"FilterNegative", [] { return kx81SetFilter(-70000); }, "F-70000"},
      CommandCase{"Gain", [] { return kx81SetGain(1.5f, 0); }, "G1.5000"},
      CommandCase{"GainVariableNegative", [] { return kx81SetGain(-2.5f, 1); }, "G*2.5000"},
      CommandCase{"GainTruncated", [] { return kx81SetGain(100.1f, 0); }, "G100.0999"},
      CommandCase{"GainSmall", [] { return kx81SetGain(0.001f, 0); }, "G0.0010"},
      // 1.0079f is 1.00789999961853; single-precision arithmetic would round it to "1.0079".
      CommandCase{"GainFractionInDouble", [] { return kx81SetGain(1.0079f, 0); }, "G1.0078"},
      CommandCase{"GainLargest", [] { return kx81SetGain(32767.99f, 7); }, "G*32767.9902"},
      CommandCase{"Iexc", [] { return kx81SetIexc(4); }, "I4"},
      CommandCase{"Vexc", [] { return kx81SetVexc(-5); }, "V-5"}};
  return cases;
}

const std::vector<WriteCase>& WriteCases() {
  static const std::vector<WriteCase> cases = {
      WriteCase{"TestAbal", [] { return kx81DoTestAbal(0); }, ">00000193", "<00000100"},
      WriteCase{"TestAzro", [] { return kx81DoTestAzro(1); }, ">00000292", "<00000200"},
      WriteCase{"LdHwCalUnmasked", [] { return kx81LdHwCal(2, 0x123); }, ">000004b2123", "<00000400"},
      WriteCase{"FeCodeMasked", [] { return kx81SelFeCode(2, 0x123); }, ">000004b123", "<00000400"},
      WriteCase{"GainByCode", [] { return kx81SelGainByCode(2, 5); }, ">0000049405", "<00000400"},
      WriteCase{"FiltByCode", [] { return kx81SelFiltByCode(3, 0x1ff); }, ">00000895ff", "<00000800"},
      WriteCase{"VexcByCode", [] { return kx81SelVexcByCode(16, 7); }, ">0100019607", "<01000100"},
      WriteCase{"IexcByCode", [] { return kx81SelIexcByCode(4095, -1); }, ">ff800097ff", "<ff800000"},
      WriteCase{"WrDac", [] { return kx81WrDac(1, 1, -1); }, ">000002b001ffff", "<00000200"},
      WriteCase{"WrDacUnmaskedType", [] { return kx81WrDac(31, 0x102, 0x1234); }, ">018000b01021234",
                "<01800000"},
      WriteCase{"VcalAttn", [] { return kx81SelVcalAttnState(5, 0x302); }, ">000020e202", "<00002000"},
      WriteCase{"SysModeAllBits", [] { return kx81SelSysMode(0, 0xff); }, ">000001e5fb", "<00000100"},
      WriteCase{"SysModeZero", [] { return kx81SelSysMode(0, 0); }, ">000001e502", "<00000100"},
      WriteCase{"SysModeHighByte", [] { return kx81SelSysMode(0, 0x1f04); }, ">000001e502", "<00000100"},
      WriteCase{"DebugMode", [] { return kx81SelDebugMode(6, 0x1a5); }, ">000040e6a5", "<00004000"},
      WriteCase{"SysMode2", [] { return kx81SelSysMode2(7, 0x80); }, ">000080e980", "<00008000"}};
  return cases;
}

const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases = {
      ReadCase{"CommandSet", [](auto* p) { return kx81RdCommandSet(3, p); }, "<0000080b", 6, {0x00, 0x02}, 2,
               Timing::Early},
      ReadCase{"DigType", [](auto* p) { return kx81RdDigType(3, p); }, "<0000080a", 6, {0x33, 0xfe}, -2,
               Timing::Early},
      ReadCase{"AdcBits", [](auto* p) { return kx81RdAdcBits(3, p); }, "<0000081a", 6, {0x00, 0x10}, 16,
               Timing::OnSuccess},
      ReadCase{"CcAdcBits", [](auto* p) { return kx81RdCcAdcBits(3, p); }, "<0000086a", 6, {0x00, 0x80}, -128,
               Timing::OnSuccess},
      ReadCase{"UncalMap", [](auto* p) { return kx81RdUncalMap(3, p); }, "<0000082f", 6, {0x01, 0x0f}, 15,
               Timing::Early},
      ReadCase{"Dac", [](auto* p) { return kx81RdDac(5, 0x101, p); }, "<0000203001", 6, {0x12, 0x34}, 0x1234,
               Timing::OnSuccess},
      ReadCase{"DacNegative", [](auto* p) { return kx81RdDac(5, 1, p); }, "<0000203001", 6, {0x80, 0x00},
               -32768, Timing::OnSuccess},
      ReadCase{"SysMode", [](auto* p) { return kx81RdSysMode(3, p); }, "<00000865", 5, {0x83}, -125,
               Timing::Early},
      ReadCase{"DebugMode", [](auto* p) { return kx81RdDebugMode(3, p); }, "<00000866", 5, {0x21}, 0x21,
               Timing::Early},
      ReadCase{"SysMode2", [](auto* p) { return kx81RdSysMode2(3, p); }, "<00000869", 6, {0x42, 0x99}, 0x42,
               Timing::Early}};
  return cases;
}

}  // namespace kxtest
