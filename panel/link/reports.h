// The panel's three error reports. The command and library reports show one message box
// and then raise error 28000, which tells the event handler's trap that the operator has
// already seen the failure; the run-time report is what those traps show for other errors.
#pragma once

#include <cstdint>
#include <string_view>

#include "link/gpib_device.h"

namespace panel {

/// Nothing when link.iErrStep is 0; otherwise shows the step text, the status byte and
/// the driver error under the program's title and raises error 28000.
void ReportCommandError(const InstrumentLink& link);
/// A fixed-length reply that ended early: records step kStepShortReply in link, shows
/// "Reply too short" with the bytes received and expected, and raises error 28000.
[[noreturn]] void ReportShortReply(InstrumentLink& link, std::int32_t lExpected);
/// Shows the status byte and driver error fields of a KX81CAL return code and raises error
/// 28000 when either is non-zero; the low word (the library's own result) is not examined.
void ReportLibraryError(std::int32_t lRet);
/// For a write whose return code ReportLibraryError let pass: nothing when the library's
/// result (the low word) is 0; otherwise shows "Card refused the write" (result 64, the
/// card's command status was not 0) or "Write failed, result N", a linefeed and sWhat (what
/// was to be written, "Balance = 4095"), and raises error 28000.
void ReportRefusedWrite(std::int32_t lRet, std::string_view sWhat);
/// The same for a read whose return code ReportLibraryError let pass: "Card refused the
/// read" or "Read failed, result N", a linefeed and sWhat (what was read, "Balance").
void ReportRefusedRead(std::int32_t lRet, std::string_view sWhat);
/// The message of an event handler's trap: the error number (a blank before it when not
/// negative), a tab and sDetail, titled sTitle.
void ReportRuntimeError(int number, std::string_view sTitle, std::string_view sDetail);
/// The same for the exception being handled; call inside a catch block.
void ReportRuntimeError(std::string_view sTitle, std::string_view sDetail);

}  // namespace panel
