#include "ui/handler_guard.h"

#include "link/errors.h"
#include "link/reports.h"

namespace panel::ui {

HandlerGuard& HandlerGuard::OnError(std::function<void()> undo) {
  undo_ = std::move(undo);
  return *this;
}

HandlerGuard& HandlerGuard::AfterShown(std::function<void()> next) {
  afterShown_ = std::move(next);
  return *this;
}

HandlerGuard& HandlerGuard::ReportShownToo() {
  reportShown_ = true;
  return *this;
}

HandlerGuard& HandlerGuard::QuietWhen(std::function<bool()> quiet) {
  quiet_ = std::move(quiet);
  return *this;
}

HandlerGuard& HandlerGuard::Detail(std::function<std::string()> detail) {
  detail_ = std::move(detail);
  return *this;
}

bool HandlerGuard::Run(const std::function<void()>& body) const {
  try {
    body();
    return true;
  } catch (...) {
    Trap();
    return false;
  }
}

// Called inside the catch block, so that the error being handled is still the current one
// for ReportRuntimeError and CurrentErrorNumber, also after undo_ has run.
void HandlerGuard::Trap() const {
  if (undo_) undo_();
  if (quiet_ && quiet_()) return;
  if (CurrentErrorNumber() == kErrAlreadyShown && !reportShown_) {
    if (afterShown_) afterShown_();
    return;
  }
  ReportRuntimeError(name_, detail_ ? detail_() : std::string());
}

}  // namespace panel::ui
