// The trap of every event handler, in one place. A handler names itself once and runs its
// body through the guard; the guard decides what the operator sees when the body fails: a
// failure the command and library reports have already shown (error 28000) stays quiet,
// any other error is shown with its number under the handler's name. What a handler does
// beyond that (undo a half-done step, carry on after a failure already shown) it hands to
// the guard, so that no handler writes its own catch block.
//
//   if (!ui::HandlerGuard("cmdOK_Click").Run([&] { WriteRows(); })) return;
//   accept();
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace panel::ui {

class HandlerGuard {
 public:
  /// name: the handler's name, the title of the error box ("lstGain_Click").
  explicit HandlerGuard(std::string_view name) : name_(name) {}

  /// Runs first on any error, before the report (undo what the failed step left half done).
  HandlerGuard& OnError(std::function<void()> undo);
  /// Runs after error 28000 instead of staying quiet.
  HandlerGuard& AfterShown(std::function<void()> next);
  /// Shows error 28000 too, a second box under the handler's name after the report's own.
  HandlerGuard& ReportShownToo();
  /// Stays quiet whenever quiet() returns true (a failure told already in other words).
  HandlerGuard& QuietWhen(std::function<bool()> quiet);
  /// The text after the error number and the tab, built when the report is shown.
  HandlerGuard& Detail(std::function<std::string()> detail);

  /// Runs body under the trap; true when it ran to its end, false after a trapped error.
  bool Run(const std::function<void()>& body) const;

 private:
  void Trap() const;

  std::string name_;
  std::function<void()> undo_;
  std::function<void()> afterShown_;
  std::function<bool()> quiet_;
  std::function<std::string()> detail_;
  bool reportShown_ = false;
};

}  // namespace panel::ui
