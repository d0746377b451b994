// The Read Data window against the simulated rack: a 12-bit and a 16-bit channel of the
// built-in rack open with a first block, and a converter that fails every conversion ends a
// loop with the command report and the window's own report.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "data/frm_read_data.h"
#include "data/plot_area.h"
#include "data/plot_drawing.h"
#include "gpibdrv/sim_bus.h"
#include "link/commands.h"
#include "link/message_box.h"
#include "model/system_model.h"
#include "sim/default_rack.h"

namespace panel {
namespace {

constexpr int kRackSlot12Bit = 1;  // 8130, 12-bit right-justified
constexpr int kRackSlot16Bit = 3;  // 8110, 16-bit

class ReadDataOnRack : public ::testing::TestWithParam<int> {
 protected:
  SystemModel model;
  void SetUp() override {
    gpibdrv::simbus::Reset();
    gpibdrv::simbus::SetTimeout(std::chrono::milliseconds(200));
    gpibdrv::simbus::InstallDevice(0, rack_);
    model.gSys = PanelSystem{};
    model.gSys.Link.Gpib.ud = 0;
    model.gSys.Link.Gpib.iAddr = 29;
    ChannelInfo channel;
    channel.iSlot = static_cast<std::int16_t>(GetParam());
    channel.iDigType = static_cast<std::int16_t>(card().digitizer);
    model.aChannel = {channel};
    model.gSys.iCurChannel = 0;
    kx81SetChannel(model.gSys.Link, channel.iSlot);  // the main window selects it on the instrument
  }
  void TearDown() override {
    model.aChannel.clear();
    model.gSys = PanelSystem{};
    gpibdrv::simbus::Reset();
  }

  sim::Card& card() { return *rack_->card(GetParam()); }

  std::shared_ptr<sim::Rack> rack_ = std::make_shared<sim::Rack>(sim::DefaultRack());
};

QString Label(const QWidget& window, const char* name) {
  return window.findChild<QLabel*>(name)->text();
}

TEST_P(ReadDataOnRack, OpensWithAFirstBlock) {
  frmReadData window(model);
  window.show();
  EXPECT_EQ(Label(window, "lblData0"), "Last  100 samples");
  EXPECT_EQ(Label(window, "lblHistory0"), "Last  100 samples");
  for (const char* row : {"1", "2", "3", "4"}) {
    const QString block = Label(window, (std::string("lblData") + row).c_str());
    EXPECT_TRUE(block.contains(" V  (")) << block.toStdString();
    EXPECT_EQ(Label(window, (std::string("lblHistory") + row).c_str()), block);
  }
  EXPECT_TRUE(Label(window, "lblData1").startsWith("Max: "));
  const QImage image = window.findChild<data::PlotArea*>("picDisplay")->grab().toImage();
  int data = 0;
  int axis = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      data += image.pixelColor(x, y) == data::kDataColour ? 1 : 0;
      axis += image.pixelColor(x, y) == data::kAxisColour ? 1 : 0;
    }
  }
  EXPECT_GT(data, 0);
  EXPECT_GT(axis, 0);
}

TEST_P(ReadDataOnRack, ConverterFaultEndsTheLoopWithReports) {
  frmReadData window(model);
  window.show();
  card().amp->converterFault = true;
  RecordingMessageBox box;
  const ScopedMessageBox installed(box);
  window.findChild<QCheckBox*>("chkLoop")->setChecked(true);
  QTest::mouseClick(window.findChild<QPushButton*>("cmdTakeData"), Qt::LeftButton);
  EXPECT_FALSE(window.findChild<QCheckBox*>("chkLoop")->isChecked());
  ASSERT_EQ(box.count(), 2U);
  EXPECT_EQ(box.shown()[0].text, "Instrument returned error\nStatus Byte: 8h ADC");
  EXPECT_EQ(box.shown()[1], (RecordingMessageBox::Shown{" 28000\t", "TakeData"}));
  EXPECT_EQ(Label(window, "lblHistory0"), "Last  100 samples");
}

// Pictures of the window for a look by eye: set KX_SCREENSHOT_DIR to a folder and the test
// writes one PNG per style of this channel. Skipped otherwise.
TEST_P(ReadDataOnRack, ScreenshotOfEachStyle) {
  const QString dir = qEnvironmentVariable("KX_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "KX_SCREENSHOT_DIR not set";
  frmReadData window(model);
  window.resize(720, 520);
  window.show();
  for (int style = 0; style < 3; ++style) {
    window.findChild<QRadioButton*>(QString("optPlotMode%1").arg(style))->click();
    const QString file =
        QString("%1/read_data_slot%2_style%3.png").arg(dir).arg(GetParam()).arg(style);
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(DefaultRack, ReadDataOnRack,
                         ::testing::Values(kRackSlot12Bit, kRackSlot16Bit),
                         [](const auto& info) {
                           return info.param == kRackSlot12Bit ? std::string("Slot1_12Bit")
                                                               : std::string("Slot3_16Bit");
                         });

}  // namespace
}  // namespace panel
