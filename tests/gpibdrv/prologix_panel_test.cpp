// The front panel started on backend prologix, offscreen, against the adapter emulator in
// front of the built-in rack on a pty: it maps the rack as on the sim backend, sending the
// same messages, and shows the same channels without a message box.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "gpibdrv/sim_bus.h"
#include "kxtest/adapter_session.h"
#include "kxtest/recording_device.h"
#include "main/frm_panel81.h"
#include "main/splash.h"
#include "model/system_model.h"
#include "sim/default_rack.h"
#include "sim/rack.h"

namespace panel {
namespace {

using namespace std::chrono_literals;

struct Mapped {
  std::vector<std::string> messages;  // what reached the rack, serial polls left out
  std::vector<std::string> channels;  // the channel list's lines
  std::string serial;                 // the first channel's serial number as shown
};

/// Loads and shows the main window as the program does; the window maps the rack.
Mapped StartPanel(kxtest::RecordingDevice& rack) {
  SystemModel model;
  Mapped mapped;
  {
    frmPanel81 window(model);
    window.Form_Load();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < window.lstChannel->count(); ++i) {
      mapped.channels.push_back(window.lstChannel->item(i)->text().toStdString());
    }
    mapped.serial = window.lblSerialNumber->text().toStdString();
  }
  SplashRemove();
  for (const std::string& event : rack.events()) {
    // The listener search on an adapter is a serial poll; the sim bus needs none.
    if (event != "poll") mapped.messages.push_back(event);
  }
  return mapped;
}

std::shared_ptr<kxtest::RecordingDevice> FreshRack() {
  return std::make_shared<kxtest::RecordingDevice>(std::make_shared<sim::Rack>(sim::DefaultRack()));
}

TEST(PrologixPanel, StartsAndMapsTheBuiltInRackAsOnTheSimBackend) {
  const auto simRack = FreshRack();
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::SetTimeout(300ms);
  gpibdrv::simbus::InstallDevice(0, simRack);
  const Mapped onSim = StartPanel(*simRack);
  gpibdrv::simbus::Reset();
  ASSERT_FALSE(onSim.channels.empty());

  const auto rack = FreshRack();
  kxtest::AdapterSession adapter(rack, kxtest::Transport::Pty);
  const Mapped onAdapter = StartPanel(*rack);
  EXPECT_EQ(onAdapter.channels, onSim.channels);
  EXPECT_EQ(onAdapter.serial, onSim.serial);
  EXPECT_EQ(onAdapter.messages, onSim.messages);
}

}  // namespace
}  // namespace panel
