#include "ui/handler_trap.h"

#include "link/errors.h"
#include "link/reports.h"

namespace panel::ui {

void ReportUnlessShown(std::string_view title) {
  if (CurrentErrorNumber() != kErrAlreadyShown) {
    ReportRuntimeError(title, "");
  }
}

}  // namespace panel::ui
