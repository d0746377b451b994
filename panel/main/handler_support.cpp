#include "main/handler_support.h"

#include "link/errors.h"
#include "link/reports.h"

namespace panel {

namespace {

/// Status byte of a failed command whose only error bit is auto-zero.
constexpr std::int16_t kStbAutoZeroOnly = 0x10;

}  // namespace

AmpInfo& SelectedAmp() {
  ChannelInfo& ch = SelectedChannel();
  if (!IsAmplifier(ch.iCommandSet)) RaiseError(kErrSubscriptOutOfRange);
  return AmpOfChannel(ch);
}

float TableValue(const ParamTable& tbl, int line) {
  if (line < 0 || line >= ParamTable::kSize) RaiseError(kErrSubscriptOutOfRange);
  return tbl.aValues[static_cast<std::size_t>(line)];
}

bool AutoZeroStatusOnly() { return gSys.Link.iStatusByte == kStbAutoZeroOnly; }

bool ResumeStep(std::string_view handler, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (...) {
    if (CurrentErrorNumber() == kErrAlreadyShown) return true;
    ReportRuntimeError(handler, "");
    return false;
  }
}

}  // namespace panel
