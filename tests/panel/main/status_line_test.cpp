// The status line of the main window at start-up: what the panel talks to and what the
// mapping found or why it found nothing, for a working rack, a missing instrument, an empty
// rack, refusals on the way and a rack file the board driver cannot use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "gpibdrv/sim_bus.h"
#include "panel_fixture.h"
#include "sim/default_rack.h"

namespace panel::test {
namespace {

constexpr const char* kLink = "Board 0, address 29, sim backend, built-in rack: ";
constexpr std::array<bool, 4> kAllTables{true, true, true, true};

sim::RackConfig Refusing(const char* message) {
  sim::RackConfig config = RackOf({{3, sim::MakeAmplifier(1, 0, {}, kAllTables)}});
  config.faults.addStatusBits({message, 0x02, 1});
  return config;
}

class StatusLineTest : public PanelTest {
 protected:
  std::string Status() const { return window->lblStatus->text().toStdString(); }
  // For a look by eye: with KX_SCREENSHOT_DIR set, the window as it started is written there.
  void Screenshot(const char* name) const {
    const QString dir = qEnvironmentVariable("KX_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    const QString file = QString("%1/panel81_status_%2.png").arg(dir, QString(name).replace(' ', '_'));
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
  }
};

TEST_F(StatusLineTest, SaysWhatTheMappingFoundOrWhyNothing) {
  struct Case {
    const char* name;
    sim::RackConfig config;
    std::string status;
  };
  sim::RackConfig elsewhere = sim::DefaultRack();
  elsewhere.address = 15;
  sim::RackConfig listing = RackOf({{3, sim::MakeAmplifier(1, 0, {}, kAllTables)},
                                    {7, sim::MakeOtherCard(3, 3)}});
  listing.faults.addStatusBits({"S 7", 0x02, 1});
  const std::vector<Case> cases{
      {"built-in rack", sim::DefaultRack(), "7 channels."},
      {"another address", elsewhere,
       "no system found. Nothing answers at address 29. Check the address (Gpib, Configure...) "
       "and that the instrument is on, then map again (Remap, System)."},
      {"empty rack", RackOf({}), "the system reports no card in any slot."},
      {"system query refused", Refusing("Q2"),
       "the system query failed: Instrument returned error, Status Byte: 2h InvalidCommand."},
      {"select refused", Refusing("S 3"),
       "mapping stopped at slot 3: Instrument returned error, Status Byte: 2h InvalidCommand."},
      {"second card refused", listing,
       "mapping stopped at slot 7: Instrument returned error, Status Byte: 2h InvalidCommand."},
      {"gain table refused", Refusing("Q5 1"),
       "1 channel; the settings of slot 3 could not all be read, so they are not shown."},
  };
  for (const Case& c : cases) {
    Start(c.config);
    EXPECT_EQ(Status(), kLink + c.status) << c.name;
    Screenshot(c.name);
    window.reset();
    box.clear();
  }
}

// Another address chosen in the GPIB dialog is what the panel talks to from then on; the line
// says so, and that nothing has been mapped there, until a remap says what it found.
TEST_F(StatusLineTest, FollowsAnAddressChosenInTheGpibDialog) {
  StartDefault();
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->findChild<QListWidget*>("lstAddress")->setCurrentRow(15);
    dialog->findChild<QPushButton*>("cmdOK")->click();
  });
  window->mnuGpibConfigure->trigger();
  EXPECT_EQ(Status(), "Board 0, address 15, sim backend, built-in rack: not mapped yet; Remap, "
                      "System maps the system there.");
  window->mnuRemapSystem->trigger();
  EXPECT_EQ(Status(), "Board 0, address 15, sim backend, built-in rack: no system found. "
                      "Nothing answers at address 15. Check the address (Gpib, Configure...) "
                      "and that the instrument is on, then map again (Remap, System). The list "
                      "shows the channels of the last mapping.");
}

// A rack file the board driver cannot read leaves it broken: every call fails with EDVR. The
// line names the file and says where the driver's own message is.
TEST_F(StatusLineTest, RackFileTheDriverCannotUse) {
  const std::string path =
      ::testing::TempDir() + "status_line_bad_rack_" + std::to_string(getpid()) + ".json";
  std::ofstream(path) << "{ \"slots\": [ { \"slot\": 400 } ] }";
  struct RackEnv {
    explicit RackEnv(const std::string& file) { setenv("GPIBDRV_RACK", file.c_str(), 1); }
    ~RackEnv() {
      unsetenv("GPIBDRV_RACK");
      gpibdrv::simbus::Reset();
    }
  } env(path);
  gpibdrv::simbus::Reset();
  Start(sim::DefaultRack());
  EXPECT_EQ(Status(), "Board 0, address 29, sim backend, rack file " + path +
                          ": no system found. The board driver is not working (EDVR): it could "
                          "not use the rack file; its message on the standard error output "
                          "says why.");
  EXPECT_TRUE(box.shown().empty());
  EXPECT_EQ(window->lstChannel->count(), 0);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace panel::test
