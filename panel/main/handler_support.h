// Small pieces the channel handlers share: the selected amplifier, a table entry by line,
// the status that several handlers accept, the count of running handlers and a step that
// carries on after a failure already shown.
#pragma once

#include <functional>
#include <string_view>

#include "model/busy_scope.h"
#include "model/system_model.h"

namespace panel {

/// The selected channel's amplifier; error 9 when no amplifier channel is selected.
AmpInfo& SelectedAmp(SystemModel& model);
/// tbl.aValues(line); error 9 for a line outside the table (no line selected).
float TableValue(const ParamTable& tbl, int line);
/// The last failed transaction's status byte was the auto-zero bit alone (0x10), which the
/// handlers treat as an expected answer.
bool AutoZeroStatusOnly(const InstrumentLink& link);
/// Runs step; a failure whose status is the auto-zero bit alone counts as done, any other
/// error goes on to the caller.
void PassAutoZeroStatusOnly(const InstrumentLink& link, const std::function<void()>& step);

/// Counts one running event handler of the window for its lifetime (with every report it
/// shows, whose box runs its own event loop): the reading timer waits while any runs.
class EventScope {
 public:
  explicit EventScope(int& running) : running_(running) { ++running_; }
  ~EventScope() { --running_; }
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;

 private:
  int& running_;
};

/// One step of a handler that goes on after a failure the operator has already seen: runs
/// step and returns true, also after error 28000; any other error is reported under handler
/// and ends the handler (false).
bool ResumeStep(std::string_view handler, const std::function<void()>& step);

}  // namespace panel
