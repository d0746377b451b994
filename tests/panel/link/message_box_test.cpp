// The message-box interface of the instrument layer: which box a report reaches, and that a
// message is never lost while no window has installed one.
#include "link/message_box.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(MessageBoxTest, ABoxInstalledForAScopeGetsTheMessagesThenThePreviousOneAgain) {
  RecordingMessageBox outer;
  RecordingMessageBox inner;
  const ScopedMessageBox first(outer);
  {
    const ScopedMessageBox second(inner);
    ShowMessage("Instrument returned error");
  }
  ShowMessage("28000", "cmdOK_Click");
  EXPECT_EQ(inner.shown(), (std::vector<RecordingMessageBox::Shown>{{"Instrument returned error", "PANEL81"}}));
  EXPECT_EQ(outer.shown(), (std::vector<RecordingMessageBox::Shown>{{"28000", "cmdOK_Click"}}));
}

TEST(MessageBoxTest, WithoutAnInstalledBoxAMessageGoesToStandardError) {
  MessageBox* previous = InstallMessageBox(nullptr);
  testing::internal::CaptureStderr();
  ShowMessage("Reply too short", "TakeData");
  const std::string written = testing::internal::GetCapturedStderr();
  InstallMessageBox(previous);
  EXPECT_EQ(written, "TakeData: Reply too short\n");
}

}  // namespace
}  // namespace panel
