// What the main window's tests share: a simulated rack on board 0 (the built-in one or one
// built by the test) behind a recorder of every message it receives, the panel's model reset,
// a recording message box, and the window loaded and shown as the program does it.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPoint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/message_box.h"
#include "main/frm_panel81.h"
#include "sim/rack.h"

namespace panel::test {

/// A bus device that records each message and hands everything on to the rack.
class RecordingRack : public gpibdrv::BusDevice {
 public:
  explicit RecordingRack(sim::RackConfig config) : rack_(std::move(config)) {}

  int primaryAddress() const override { return rack_.primaryAddress(); }
  bool isListening() const override;
  void onMessage(std::string_view message, gpibdrv::Clock::time_point now) override;
  std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) override;
  std::uint8_t onSerialPoll(gpibdrv::Clock::time_point now) override;
  std::optional<gpibdrv::Clock::time_point> srqTime(gpibdrv::Clock::time_point now) override;
  void onDeviceClear(gpibdrv::Clock::time_point now) override;

  sim::Rack& rack() { return rack_; }
  const std::vector<std::string>& messages() const { return messages_; }
  /// The splash window's caption when each message arrived ("" without splash window).
  const std::vector<std::string>& splashCaptions() const { return splash_; }
  /// The splash window's caption each time the bus asked whether the rack listens (a
  /// listener search).
  const std::vector<std::string>& searchCaptions() const { return search_; }
  void clear() {
    messages_.clear();
    splash_.clear();
  }
  int deviceClears() const { return deviceClears_; }

 private:
  sim::Rack rack_;
  std::vector<std::string> messages_;
  std::vector<std::string> splash_;
  mutable std::vector<std::string> search_;
  int deviceClears_ = 0;
};

/// A binary primitive as the library sends it: direction, channel, opcode, argument digits.
struct Primitive {
  bool read = false;
  int channel = 0;
  int opcode = 0;
  std::string args;
};
/// Decodes a primitive header; nullopt for an ASCII command.
std::optional<Primitive> DecodePrimitive(const std::string& message);
/// Library opcodes the main window uses.
inline constexpr int kOpCmdStatus = 0x00;
inline constexpr int kOpDigType = 0x0a;
inline constexpr int kOpCommandSet = 0x0b;
inline constexpr int kOpEeByte = 0x20;

/// A rack of the given cards (slot, card) and nothing else.
sim::RackConfig RackOf(std::initializer_list<std::pair<int, sim::Card>> cards);

class PanelTest : public ::testing::Test {
 protected:
  PanelTest();
  ~PanelTest() override;

  /// Puts the rack on the bus, loads the window (mapping the system) and shows it.
  void Start(sim::RackConfig config);
  /// The same with the built-in rack.
  void StartDefault();

  /// Every message received so far, and only the ASCII ones.
  const std::vector<std::string>& Messages() const { return device_->messages(); }
  std::vector<std::string> Ascii() const;
  /// Forgets the messages and boxes so far (before the operator's action under test).
  void ClearRecords();
  /// Texts shown so far, as "title|text".
  std::vector<std::string> Shown() const;

  /// Clicks line of a list as the operator would.
  static void ClickLine(QListWidget& list, int line);
  /// Texts of a list's lines.
  static std::vector<std::string> Lines(const QListWidget& list);

  sim::Rack& rack() { return device_->rack(); }
  RecordingRack& device() { return *device_; }

  SystemModel model;
  RecordingMessageBox box;
  std::unique_ptr<frmPanel81> window;

 private:
  ScopedMessageBox boxGuard_{box};
  std::shared_ptr<RecordingRack> device_;
};

}  // namespace panel::test
