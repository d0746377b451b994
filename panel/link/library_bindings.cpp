#include "link/library_bindings.h"

#define KX81CAL_NO_MIXED_CASE
#include <kx81cal.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "link/named_library.h"
#include "link/reports.h"

namespace panel::lib {

namespace {

// The revision text: 8 characters and the library's terminating zero.
constexpr std::size_t kFwRevChars = 8;

// KX81CAL as the panel uses it: loaded by name at the first call of any binding, each
// function bound by name at its own first call.
struct Functions {
  decltype(&::KX81SETADDRESS) setAddress = nullptr;
  decltype(&::KX81RDCOMMANDSET) rdCommandSet = nullptr;
  decltype(&::KX81RDDIGTYPE) rdDigType = nullptr;
  decltype(&::KX81RDEEBYTE) rdEeByte = nullptr;
  decltype(&::KX81RDDAC) rdDac = nullptr;
  decltype(&::KX81WRDAC) wrDac = nullptr;
  decltype(&::KX81RDFWREV) rdFwRev = nullptr;
  decltype(&::KX81RDSYSMODE) rdSysMode = nullptr;
  decltype(&::KX81RDSYSMODE2) rdSysMode2 = nullptr;
  decltype(&::KX81RDDEBUGMODE) rdDebugMode = nullptr;
  decltype(&::KX81SELSYSMODE) selSysMode = nullptr;
  decltype(&::KX81SELSYSMODE2) selSysMode2 = nullptr;
  decltype(&::KX81SELDEBUGMODE) selDebugMode = nullptr;
};

struct Kx81Cal {
  NamedLibrary library{kKx81CalFileName};
  Functions fn;
};

Kx81Cal& Library() {
  static Kx81Cal kx;
  return kx;
}

// Calls the library function held in `slot` (bound by `name` on first use) and reports
// its return code; returns the code when the report let it pass.
template <typename Fn, typename... Args>
std::int32_t Call(Fn* Functions::*slot, const char* name, Args... args) {
  Kx81Cal& kx = Library();
  Fn* fn = BindOnce(kx.library, kx.fn.*slot, name);
  const std::int32_t lRet = fn(args...);
  ReportLibraryError(lRet);
  return lRet;
}

}  // namespace

void kx81SetAddress(std::int16_t iBoard, std::int16_t iAddress) {
  Call(&Functions::setAddress, "KX81SETADDRESS", iBoard, iAddress);
}

void kx81RdCommandSet(std::int16_t iChannel, std::int16_t& iCommandSet) {
  Call(&Functions::rdCommandSet, "KX81RDCOMMANDSET", iChannel, &iCommandSet);
}

void kx81RdDigType(std::int16_t iChannel, std::int16_t& iDigType) {
  Call(&Functions::rdDigType, "KX81RDDIGTYPE", iChannel, &iDigType);
}

void kx81RdEeByte(std::int16_t iChannel, std::int16_t iAddress, std::int16_t& iByte) {
  // The library writes an unsigned 16-bit cell, and only on success: start it from the
  // caller's value so a failed read leaves that value as it was.
  auto cell = static_cast<std::uint16_t>(iByte);
  Kx81Cal& kx = Library();
  const auto fn = BindOnce(kx.library, kx.fn.rdEeByte, "KX81RDEEBYTE");
  const std::int32_t lRet = fn(iChannel, iAddress, &cell);
  iByte = static_cast<std::int16_t>(cell);
  ReportLibraryError(lRet);
}

std::int32_t kx81RdDac(std::int16_t iChannel, std::int16_t iSelector, std::int16_t& iValue) {
  return Call(&Functions::rdDac, "KX81RDDAC", iChannel, iSelector, &iValue);
}

std::int32_t kx81WrDac(std::int16_t iChannel, std::int16_t iSelector, std::int16_t iValue) {
  return Call(&Functions::wrDac, "KX81WRDAC", iChannel, iSelector, iValue);
}

void kx81RdFwRev(std::int16_t iChannel, std::string& sRev) {
  std::array<char, kFwRevChars + 1> buffer{};
  std::fill_n(buffer.begin(), kFwRevChars, ' ');
  sRev.assign(kFwRevChars, ' ');
  Kx81Cal& kx = Library();
  const auto fn = BindOnce(kx.library, kx.fn.rdFwRev, "KX81RDFWREV");
  const std::int32_t lRet = fn(iChannel, buffer.data());
  // What the library wrote ends at its zero byte; the rest of the 8 characters stay blank.
  const std::size_t written = strnlen(buffer.data(), kFwRevChars);
  sRev.replace(0, written, buffer.data(), written);
  ReportLibraryError(lRet);
}

void kx81RdSysMode(std::int16_t iChannel, std::int16_t& iMode) {
  Call(&Functions::rdSysMode, "KX81RDSYSMODE", iChannel, &iMode);
}

void kx81RdSysMode2(std::int16_t iChannel, std::int16_t& iMode) {
  Call(&Functions::rdSysMode2, "KX81RDSYSMODE2", iChannel, &iMode);
}

void kx81RdDebugMode(std::int16_t iChannel, std::int16_t& iMode) {
  Call(&Functions::rdDebugMode, "KX81RDDEBUGMODE", iChannel, &iMode);
}

std::int32_t kx81SelSysMode(std::int16_t iChannel, std::int16_t iMode) {
  return Call(&Functions::selSysMode, "KX81SELSYSMODE", iChannel, iMode);
}

std::int32_t kx81SelSysMode2(std::int16_t iChannel, std::int16_t iMode) {
  return Call(&Functions::selSysMode2, "KX81SELSYSMODE2", iChannel, iMode);
}

std::int32_t kx81SelDebugMode(std::int16_t iChannel, std::int16_t iMode) {
  return Call(&Functions::selDebugMode, "KX81SELDEBUGMODE", iChannel, iMode);
}

void UseLibraryFile(std::string_view fileName) {
  Kx81Cal& kx = Library();
  kx.fn = {};
  kx.library.Reopen(fileName);
}

}  // namespace panel::lib
