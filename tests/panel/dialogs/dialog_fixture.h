// What the dialog tests share: a scripted instrument on board 0 at address 29 with the
// panel and KX81CAL both pointed at it, a recording message box, one selected channel in the
// panel's model, and the replies of the binary primitives the dialogs use.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kxtest/primitive_replies.h"
#include "kxtest/scripted_bus.h"
#include "link/message_box.h"
#include "model/system_model.h"

namespace panel::dialogs::test {

/// Slot of the channel the fixture selects; its primitives address slot word "0008".
inline constexpr std::int16_t kSlot = 3;

/// The library report of a rejected primitive and the command report of a rejected ASCII
/// command, as Shown() lists them.
inline constexpr const char* kLibraryRejected = "PANEL81|Status Byte: 2h InvalidCommand";
inline constexpr const char* kCommandRejected = "PANEL81|Instrument returned error\nStatus Byte: 2h InvalidCommand";

using kxtest::ByteReply;
using kxtest::WordReply;

/// The expected messages of primitives on slot 3: each command, then its status read.
std::vector<std::string> Primitives(std::initializer_list<std::string> commands);

/// The panel's model and message box as a test of a dialog needs them: the link on board 0
/// at address 29 (the library's copy too), no channel, and every message recorded.
class PanelModelTest : public ::testing::Test {
 public:
  PanelModelTest();
  ~PanelModelTest() override;

  /// Makes slot the one mapped channel and selects it; an amplifier gets an aAmp entry
  /// whose option flags come from caps (indexes of aCaps).
  void SelectChannel(std::int16_t commandSet, std::int16_t digType, const std::vector<int>& caps = {},
                     std::int16_t slot = kSlot);
  /// Leaves the model without any channel.
  void NoChannel();

  /// Texts and titles shown so far, as "title|text".
  std::vector<std::string> Shown() const;

  SystemModel model;
  RecordingMessageBox box;

 private:
  ScopedMessageBox boxGuard_{box};
};

/// A scripted instrument on board 0 at address 29.
class DialogTest : public PanelModelTest {
 public:
  /// Scripts one primitive on the instrument: its reply (empty for a write) and the command
  /// status word read after it.
  void ExpectPrimitive(const std::string& reply, std::uint16_t commandStatus = 0);
  /// Scripts a message the instrument rejects: its reply, then status byte 0x42 (invalid
  /// command). A rejected primitive reads no command status.
  void ExpectRejected(const std::string& reply = "");

  std::vector<std::string> Messages() const { return instrument->messages(); }

  kxtest::ScopedInstrument instrument;
};

/// The child of dialog with this object name; fails the test when it is missing.
template <typename T>
T* Child(const QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

/// Clicks the button of dialog with this object name on its caption, where a check box or
/// option button takes the click.
void Click(const QWidget& dialog, const char* name);

}  // namespace panel::dialogs::test
