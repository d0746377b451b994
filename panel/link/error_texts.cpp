#include "link/error_texts.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace panel {

namespace {

struct StepText {
  std::int16_t step;
  std::string_view text;
};

constexpr std::array kStepTexts{
    StepText{1, "GPIB error during Send"},
    StepText{2, "GPIB error during Receive"},
    StepText{3, "GPIB error during WaitSRQ"},
    StepText{4, "SRQ not asserted"},
    StepText{5, "GPIB error during ReadStatusByte"},
    StepText{6, "Instrument returned error"},
    StepText{100, "System didn't respond"},
    StepText{101, "Reply too short"},
};

struct BitName {
  std::uint8_t mask;
  std::string_view name;
};

// Table order is report order; 0x40 (request service) is not an error and has no name.
constexpr std::array kStatusBitNames{
    BitName{0x01, "Bus-"},          BitName{0x02, "InvalidCommand-"},
    BitName{0x04, "InvalidParameter-"}, BitName{0x08, "ADC-"},
    BitName{0x10, "Azro-"},         BitName{0x20, "Excitation-"},
    BitName{0x80, "Inprogress-"},
};

// Driver error names by iberr code; empty where the driver defines no code.
constexpr std::array<std::string_view, 21> kGpibErrNames{
    "",     "ECIC", "ENOL", "EADR", "EARG", "ESAC", "EABO", "ENEB", "EDMA", "",     "EOIP",
    "ECAP", "EFSO", "",     "EBUS", "ESTB", "ESRQ", "",     "",     "",     "ETAB",
};

}  // namespace

std::string ErrStepText(std::int16_t iErrStep) {
  for (const StepText& entry : kStepTexts) {
    if (entry.step == iErrStep) {
      return std::string(entry.text);
    }
  }
  return "unknown iErrStep";
}

std::string StatusBitNames(std::int16_t iStb) {
  std::string names;
  for (const BitName& bit : kStatusBitNames) {
    if ((iStb & bit.mask) != 0) {
      names += bit.name;
    }
  }
  if (!names.empty()) {
    names.pop_back();
  }
  return names;
}

std::string GpibErrText(std::int16_t iberr) {
  if (iberr < 0 || static_cast<std::size_t>(iberr) >= kGpibErrNames.size()) {
    return {};
  }
  return std::string(kGpibErrNames[static_cast<std::size_t>(iberr)]);
}

}  // namespace panel
