#include "main/handler_support.h"

#include "link/errors.h"
#include "ui/handler_guard.h"

namespace panel {

namespace {

/// Status byte of a failed command whose only error bit is auto-zero.
constexpr std::int16_t kStbAutoZeroOnly = 0x10;

}  // namespace

AmpInfo& SelectedAmp(SystemModel& model) {
  ChannelInfo& ch = model.SelectedChannel();
  if (!IsAmplifier(ch.iCommandSet)) RaiseError(kErrSubscriptOutOfRange);
  return model.AmpOfChannel(ch);
}

float TableValue(const ParamTable& tbl, int line) {
  if (line < 0 || line >= ParamTable::kSize) RaiseError(kErrSubscriptOutOfRange);
  return tbl.aValues[static_cast<std::size_t>(line)];
}

bool AutoZeroStatusOnly(const InstrumentLink& link) { return link.iStatusByte == kStbAutoZeroOnly; }

void PassAutoZeroStatusOnly(const InstrumentLink& link, const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    if (CurrentErrorNumber() != kErrAlreadyShown || !AutoZeroStatusOnly(link)) throw;
  }
}

bool ResumeStep(std::string_view handler, const std::function<void()>& step) {
  bool resumes = true;
  ui::HandlerGuard(handler).OnError([&resumes] { resumes = CurrentErrorNumber() == kErrAlreadyShown; }).Run(step);
  return resumes;
}

}  // namespace panel
