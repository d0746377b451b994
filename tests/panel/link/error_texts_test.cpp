#include "link/error_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace panel {
namespace {

struct StepCase {
  std::int16_t step;
  const char* text;
};

class ErrStepTextTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ErrStepTextTest, NamesTheStep) { EXPECT_EQ(ErrStepText(GetParam().step), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Steps, ErrStepTextTest,
    ::testing::Values(StepCase{1, "GPIB error during Send"}, StepCase{2, "GPIB error during Receive"},
                      StepCase{3, "GPIB error during WaitSRQ"}, StepCase{4, "SRQ not asserted"},
                      StepCase{5, "GPIB error during ReadStatusByte"},
                      StepCase{6, "Instrument returned error"},
                      StepCase{100, "System didn't respond"}, StepCase{0, "unknown iErrStep"},
                      StepCase{7, "unknown iErrStep"}, StepCase{99, "unknown iErrStep"},
                      StepCase{-1, "unknown iErrStep"}));

struct BitsCase {
  std::int16_t stb;
  const char* names;
};

class StatusBitNamesTest : public ::testing::TestWithParam<BitsCase> {};

TEST_P(StatusBitNamesTest, NamesSetBitsInTableOrder) {
  EXPECT_EQ(StatusBitNames(GetParam().stb), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, StatusBitNamesTest,
    ::testing::Values(BitsCase{0x00, ""}, BitsCase{0x40, ""}, BitsCase{0x42, "InvalidCommand"},
                      BitsCase{0x02, "InvalidCommand"}, BitsCase{0x83, "Bus-InvalidCommand-Inprogress"},
                      BitsCase{0x82, "InvalidCommand-Inprogress"}, BitsCase{0x04, "InvalidParameter"},
                      BitsCase{0x08, "ADC"}, BitsCase{0x10, "Azro"}, BitsCase{0x20, "Excitation"},
                      BitsCase{0xBF, "Bus-InvalidCommand-InvalidParameter-ADC-Azro-Excitation-Inprogress"},
                      BitsCase{0xFF, "Bus-InvalidCommand-InvalidParameter-ADC-Azro-Excitation-Inprogress"}));

TEST(GpibErrTextTest, NamesEveryDriverCodeAndNothingElse) {
  const std::string names[] = {"",     "ECIC", "ENOL", "EADR", "EARG", "ESAC", "EABO",
                               "ENEB", "EDMA", "",     "EOIP", "ECAP", "EFSO", "",
                               "EBUS", "ESTB", "ESRQ", "",     "",     "",     "ETAB"};
  for (std::int16_t code = 0; code <= 20; ++code) {
    EXPECT_EQ(GpibErrText(code), names[code]) << "iberr " << code;
  }
  for (std::int16_t code : {-1, 21, 127, 255}) {
    EXPECT_EQ(GpibErrText(code), "") << "iberr " << code;
  }
}

}  // namespace
}  // namespace panel
