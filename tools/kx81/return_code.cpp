#include "return_code.h"

#include <array>
#include <cstdio>

#include "kx81cal.h"

namespace kx81tool {
namespace {

struct Named {
  unsigned value;
  const char* name;
};

constexpr std::array kResults{
    Named{KX81_OK, "success"},
    Named{KX81_BAD_FORMAT, "bad EEPROM block format"},
    Named{KX81_GPIB_FAILURE, "GPIB failure"},
    Named{KX81_INSTRUMENT_ERROR, "instrument error"},
    Named{KX81_BAD_ARGUMENT, "argument refused before the bus"},
    Named{KX81_SHORT_REPLY, "short reply"},
};

constexpr std::array kStatusBits{
    Named{KX81_STB_BUS_ERROR, "bus error"},
    Named{KX81_STB_INVALID_COMMAND, "invalid command"},
    Named{KX81_STB_INVALID_PARAMETER, "invalid parameter"},
    Named{KX81_STB_CONVERTER_ERROR, "converter error"},
    Named{KX81_STB_AUTOZERO_ERROR, "auto-zero error"},
    Named{KX81_STB_EXCITATION_ERROR, "excitation error"},
    Named{KX81_STB_IN_PROGRESS, "command in progress"},
};

// iberr codes of the board driver, by number.
constexpr std::array<const char*, 21> kGpibErrors{
    "EDVR", "ECIC", "ENOL", "EADR", "EARG", "ESAC", "EABO", "ENEB", "EDMA", "",
    "EOIP", "ECAP", "EFSO", "",     "EBUS", "ESTB", "ESRQ", "",     "",     "", "ETAB"};

std::string ResultText(unsigned result) {
  for (const Named& r : kResults) {
    if (r.value == result) return "result " + std::to_string(result) + " " + r.name;
  }
  return "result " + std::to_string(result);
}

std::string StatusText(unsigned status, unsigned result) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02x", status);
  std::string text = std::string("status ") + hex;
  if (status == 0 && result == KX81_INSTRUMENT_ERROR) return text + " (the card's command-status word was not 0)";
  unsigned named = 0;
  for (const Named& bit : kStatusBits) {
    if (status & bit.value) {
      text += (named++ ? ", " : " ") + std::string(bit.name);
    }
  }
  return text;
}

std::string GpibText(unsigned iberr, unsigned result) {
  std::string text = "GPIB error " + std::to_string(iberr);
  if (iberr == 0) {
    return result == KX81_GPIB_FAILURE ? text + " (EDVR, or none: no service request, no completion in time, no driver)"
                                       : text;
  }
  const std::string name = GpibErrorName(static_cast<int>(iberr));
  return name.empty() ? text : text + " " + name;
}

}  // namespace

std::string GpibErrorName(int iberr) {
  if (iberr < 0 || static_cast<std::size_t>(iberr) >= kGpibErrors.size()) return {};
  return kGpibErrors[static_cast<std::size_t>(iberr)];
}

std::string DescribeReturnCode(std::int32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(code));
  const unsigned result = kx81ResultOf(code);
  return std::string("return code ") + hex + ": " + ResultText(result) + ", " +
         StatusText(kx81StatusOf(code), result) + ", " + GpibText(kx81GpibErrOf(code), result);
}

void Check(std::int32_t code, const std::string& what) {
  if (code != 0) throw Failure(what + " failed", code);
}

}  // namespace kx81tool
