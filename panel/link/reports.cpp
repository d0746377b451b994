#include "link/reports.h"

#define KX81CAL_NO_MIXED_CASE
#include <kx81cal.h>

#include <cstdio>
#include <string>

#include "link/error_texts.h"
#include "link/errors.h"
#include "link/message_box.h"
#include "link/number_text.h"
#include "link/transactions.h"

namespace panel {

namespace {

constexpr char kLinefeed = '\n';
constexpr char kTab = '\t';

// "Status Byte: 82h InvalidCommand-Inprogress": the byte in upper-case hexadecimal.
std::string StatusByteText(std::int16_t stb) {
  char hex[8];
  const int n = std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(static_cast<std::uint16_t>(stb)));
  return "Status Byte: " + std::string(hex, n > 0 ? static_cast<std::size_t>(n) : 0) + "h " +
         StatusBitNames(stb);
}

// "iberr:  2 - ENOL": the code as a number text, so a blank precedes a non-negative one.
std::string IberrText(std::int16_t iberr) {
  return "iberr: " + SignedIntText(iberr) + " - " + GpibErrText(iberr);
}

[[noreturn]] void ShowAndRaise(const std::string& text) {
  ShowMessage(text, kProgramTitle);
  RaiseError(kErrAlreadyShown, text);
}

// The status byte and driver error fields are 0 here, so the library's result alone says
// what went wrong: a card that refuses a transfer answers with a non-zero command status.
void ReportRefusedTransfer(std::int32_t lRet, std::string_view sRefused, std::string_view sFailed,
                           std::string_view sWhat) {
  const std::uint16_t result = kx81ResultOf(lRet);
  if (result == KX81_OK) {
    return;
  }
  std::string text = result == KX81_INSTRUMENT_ERROR ? std::string(sRefused)
                                                     : std::string(sFailed) + std::to_string(result);
  text += kLinefeed;
  text += sWhat;
  ShowAndRaise(text);
}

}  // namespace

void ReportCommandError(const InstrumentLink& link) {
  if (link.iErrStep == 0) {
    return;
  }
  std::string text = ErrStepText(link.iErrStep) + kLinefeed;
  if (link.iStatusByte != 0) {
    text += StatusByteText(link.iStatusByte);
  }
  if (Failed(link.Gpib)) {
    text += IberrText(link.Gpib.iberr);
  }
  ShowAndRaise(text);
}

void ReportShortReply(InstrumentLink& link, std::int32_t lExpected) {
  link.iErrStep = kStepShortReply;
  ShowAndRaise(ErrStepText(link.iErrStep) + kLinefeed + "Received " +
               std::to_string(link.lRecvCount) + " of " + std::to_string(lExpected) + " bytes");
}

void ReportLibraryError(std::int32_t lRet) {
  const auto code = static_cast<std::uint32_t>(lRet);
  const auto stb = static_cast<std::int16_t>((code >> 16) & 0xFF);
  const auto err = static_cast<std::int16_t>((code >> 24) & 0xFF);
  if (stb == 0 && err == 0) {
    return;
  }
  std::string text;
  if (stb != 0) {
    text += StatusByteText(stb);
  }
  if (err != 0) {
    text += IberrText(err);
  }
  ShowAndRaise(text);
}

void ReportRefusedWrite(std::int32_t lRet, std::string_view sWhat) {
  ReportRefusedTransfer(lRet, "Card refused the write", "Write failed, result ", sWhat);
}

void ReportRefusedRead(std::int32_t lRet, std::string_view sWhat) {
  ReportRefusedTransfer(lRet, "Card refused the read", "Read failed, result ", sWhat);
}

void ReportRuntimeError(int number, std::string_view sTitle, std::string_view sDetail) {
  std::string text = SignedIntText(number) + kTab;
  text += sDetail;
  ShowMessage(text, sTitle);
}

void ReportRuntimeError(std::string_view sTitle, std::string_view sDetail) {
  ReportRuntimeError(CurrentErrorNumber(), sTitle, sDetail);
}

}  // namespace panel
