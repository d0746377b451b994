// The one trap of every event handler: what the operator sees for each kind of failure, and
// in which order the handler's own steps run around the report.
#include "ui/handler_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/errors.h"
#include "link/message_box.h"

namespace panel::ui {
namespace {

using Texts = std::vector<std::string>;

struct GuardCase {
  const char* name;
  std::function<void()> body;
  std::function<void(HandlerGuard&)> setUp;
  bool ran;
  Texts seen;  // the boxes and the handler's own steps, in order
};

class HandlerGuardTest : public ::testing::TestWithParam<GuardCase> {
 protected:
  RecordingMessageBox box;
  ScopedMessageBox installed{box};
};

TEST_P(HandlerGuardTest, TrapsAndReports) {
  const GuardCase& c = GetParam();
  Texts seen;
  box.setOnShow([&](const RecordingMessageBox::Shown& shown) { seen.push_back(shown.title + "|" + shown.text); });
  HandlerGuard guard("cmdOK_Click");
  guard.OnError([&] { seen.push_back("undo"); }).AfterShown([&] { seen.push_back("after shown"); });
  if (c.setUp) c.setUp(guard);
  EXPECT_EQ(guard.Run(c.body), c.ran);
  EXPECT_EQ(seen, c.seen);
}

const auto kShown = [] { RaiseError(kErrAlreadyShown, "Command failed"); };
const auto kSubscript = [] { RaiseError(kErrSubscriptOutOfRange); };

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerGuardTest,
    ::testing::Values(
        GuardCase{"BodyRunsToItsEnd", [] {}, {}, true, {}},
        GuardCase{"AlreadyShownStaysQuiet", kShown, {}, false, {"undo", "after shown"}},
        GuardCase{"OtherErrorIsShownUnderTheHandlersName", kSubscript, {}, false,
                  {"undo", "cmdOK_Click| 9\t"}},
        GuardCase{"AStandardExceptionGetsItsNumber", [] { throw std::out_of_range("at"); }, {}, false,
                  {"undo", "cmdOK_Click| 9\t"}},
        GuardCase{"AlreadyShownReportedToo", kShown, [](HandlerGuard& g) { g.ReportShownToo(); }, false,
                  {"undo", "cmdOK_Click| 28000\t"}},
        GuardCase{"QuietWhenToldInOtherWords", kSubscript,
                  [](HandlerGuard& g) { g.QuietWhen([] { return true; }); }, false, {"undo"}},
        GuardCase{"DetailIsBuiltAtTheReport", kSubscript,
                  [](HandlerGuard& g) { g.Detail([] { return std::string("i=3"); }); }, false,
                  {"undo", "cmdOK_Click| 9\ti=3"}}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panel::ui
