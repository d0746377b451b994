// The Read Data window as the operator sees it, against a scripted instrument that answers
// "R1D128" with exact blocks: the first block at opening, the statistics texts, the picture,
// a failing read, the loop guard, Esc and Close.
#include "data/frm_read_data.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>

#include "data/plot_area.h"
#include "data/plot_drawing.h"
#include "kxtest/scripted_bus.h"
#include "link/message_box.h"
#include "model/system_model.h"

namespace panel {
namespace {

constexpr std::int16_t k12BitDigType = 0;
constexpr std::int16_t k16BitDigType = 2;
constexpr std::int16_t kNoScaleDigType = 3;

// The reply to "R1D128": every sample high byte first. Samples 100..127 are read but never
// counted, so they get a value that would show if they were.
std::string BlockReply(std::int16_t firstHundred, std::int16_t rest = 30000) {
  std::string reply;
  for (int i = 0; i < kBlockSamples; ++i) {
    const auto v = static_cast<std::uint16_t>(i < 100 ? firstHundred : rest);
    reply += static_cast<char>(v >> 8);
    reply += static_cast<char>(v & 0xFF);
  }
  return reply;
}

QString LabelText(const QWidget& window, const QString& name) {
  return window.findChild<QLabel*>(name)->text();
}

// Rows of the picture holding data (cyan) pixels, and whether any axis (white) pixel shows.
struct PictureInk {
  std::set<int> dataRows;
  int dataPixels = 0;
  bool axis = false;
};

PictureInk Ink(const QWidget& window) {
  const QImage image = window.findChild<data::PlotArea*>("picDisplay")->grab().toImage();
  PictureInk ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == data::kDataColour) {
        ink.dataRows.insert(y);
        ++ink.dataPixels;
      }
      ink.axis |= c == data::kAxisColour;
    }
  }
  return ink;
}

class ReadDataWindow : public kxtest::ScriptedBusTest {
 protected:
  SystemModel model;
  void SetUp() override { SelectChannel(k16BitDigType); }
  void TearDown() override {
    model.aChannel.clear();
    model.gSys = PanelSystem{};
  }

  void SelectChannel(std::int16_t digType) {
    model.gSys = PanelSystem{};
    model.gSys.Link.Gpib.ud = 0;
    model.gSys.Link.Gpib.iAddr = 29;
    ChannelInfo channel;
    channel.iSlot = 3;
    channel.iDigType = digType;
    model.aChannel = {channel};
    model.gSys.iCurChannel = 0;
  }

  // Scripts n more answers to "R1D128", each a constant block of count.
  void ExpectBlocks(int n, std::int16_t count = 1000) {
    for (int i = 0; i < n; ++i) instrument->expect().reply(BlockReply(count));
  }

  int Reads() const {
    const auto m = instrument->messages();
    return static_cast<int>(std::count(m.begin(), m.end(), "R1D128"));
  }

  static void Click(QWidget& window, const char* name) {
    QTest::mouseClick(window.findChild<QAbstractButton*>(name), Qt::LeftButton);
  }
};

TEST_F(ReadDataWindow, OpensWithAFirstBlockOfTheSelectedChannel) {
  instrument->expect().reply(BlockReply(1000));
  frmReadData window(model);
  window.show();
  EXPECT_EQ(instrument->messages(), std::vector<std::string>{"R1D128"});
  EXPECT_EQ(window.windowTitle(), "Read Data");
  EXPECT_EQ(LabelText(window, "lblData0"), "Last  100 samples");
  EXPECT_EQ(LabelText(window, "lblData1"), "Max: 0.305 V  ( 1000)");
  EXPECT_EQ(LabelText(window, "lblData2"), "Min: 0.305 V  ( 1000)");
  EXPECT_EQ(LabelText(window, "lblData3"), "Range: 0.000 V  ( 0)");
  EXPECT_EQ(LabelText(window, "lblData4"), "Average: 0.305 V  (1000.0)");
  EXPECT_EQ(LabelText(window, "lblHistory0"), "Last  100 samples");
  EXPECT_EQ(LabelText(window, "lblHistory1"), "Max: 0.305 V  ( 1000)");
  EXPECT_EQ(LabelText(window, "lblHistory4"), "Average: 0.305 V  (1000.0)");
  EXPECT_TRUE(window.findChild<QRadioButton*>("optPlotMode1")->isChecked());
  EXPECT_EQ(window.findChild<QComboBox*>("clbSamples")->currentText(), "1000");
  EXPECT_EQ(window.findChild<QComboBox*>("clbSamples")->count(), 4);
  EXPECT_FALSE(window.findChild<QCheckBox*>("chkLoop")->isChecked());
  EXPECT_EQ(window.focusWidget(), window.findChild<QPushButton*>("cmdTakeData"));
  // One horizontal line across the middle of 997..1003, axis marks at the left.
  const auto* picture = window.findChild<data::PlotArea*>("picDisplay");
  const PictureInk ink = Ink(window);
  const int mid = picture->height() / 2;
  ASSERT_EQ(ink.dataRows.size(), 1U);
  EXPECT_NEAR(*ink.dataRows.begin(), mid, 1);
  EXPECT_TRUE(ink.axis);
}

TEST_F(ReadDataWindow, AFailedFirstReadLeavesTheDesignCaptions) {
  instrument->expect().reply(BlockReply(1000)).status({0x42});
  RecordingMessageBox box;
  const ScopedMessageBox installed(box);
  frmReadData window(model);
  window.show();
  ASSERT_EQ(box.count(), 2U);
  EXPECT_EQ(box.shown()[1], (RecordingMessageBox::Shown{" 28000\t", "TakeData"}));
  const std::pair<const char*, const char*> buttons[] = {
      {"cmdClose", "Close"},     {"cmdTakeData", "TakeData"}, {"chkLoop", "Loop"},
      {"optPlotMode0", "Points"}, {"optPlotMode1", "Lines"},   {"optPlotMode2", "Smooth"}};
  for (const auto& [name, caption] : buttons) {
    EXPECT_EQ(window.findChild<QAbstractButton*>(name)->text(), caption) << name;
  }
  EXPECT_EQ(window.findChild<QGroupBox*>("fraPlotMode")->title(), "Mode");
  EXPECT_EQ(LabelText(window, "lblSamples"), "History:");
  const auto* list = window.findChild<QComboBox*>("clbSamples");
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  EXPECT_EQ(items, (QStringList{"500", "1000", "2500", "5000"}));
  // Only the block title is set before the read; the rest keep their design texts.
  const std::pair<const char*, const char*> labels[] = {
      {"lblData0", "Last  100 samples"}, {"lblData1", "Max: "},  {"lblData2", "Min:"},
      {"lblData3", "Range: "},           {"lblData4", "Avg: "},  {"lblHistory0", "First 100"},
      {"lblHistory1", "Max:"},           {"lblHistory2", "Min:"}, {"lblHistory3", "Rng: "},
      {"lblHistory4", "Avg:"}};
  for (const auto& [name, caption] : labels) {
    EXPECT_EQ(LabelText(window, name), caption) << name;
  }
  // No block yet: nothing to plot, in any style or size.
  Click(window, "optPlotMode2");
  window.resize(700, 520);
  QApplication::processEvents();
  EXPECT_TRUE(Ink(window).dataRows.empty());
  EXPECT_FALSE(Ink(window).axis);
}

TEST_F(ReadDataWindow, TwelveBitChannelUsesItsOwnScale) {
  SelectChannel(k12BitDigType);
  instrument->expect().reply(BlockReply(1024));
  frmReadData window(model);
  EXPECT_EQ(LabelText(window, "lblData1"), "Max: 5.000 V  ( 1024)");
  EXPECT_EQ(LabelText(window, "lblHistory4"), "Average: 5.000 V  (1024.0)");
}

TEST_F(ReadDataWindow, DigitizerWithoutScaleIsReportedAndShowsCountsOnly) {
  SelectChannel(kNoScaleDigType);
  instrument->expect().reply(BlockReply(1000));
  RecordingMessageBox box;
  const ScopedMessageBox installed(box);
  frmReadData window(model);
  window.show();
  ASSERT_EQ(box.count(), 1U);
  EXPECT_EQ(box.last(), (RecordingMessageBox::Shown{"Form_Load 3", std::string(kProgramTitle)}));
  EXPECT_EQ(LabelText(window, "lblData1"), "Max: --- V  ( 1000)");
  EXPECT_EQ(LabelText(window, "lblHistory3"), "Range: --- V  ( 0)");
  const PictureInk ink = Ink(window);
  EXPECT_EQ(ink.dataRows.size(), 1U);  // the data still plots, in counts
  EXPECT_FALSE(ink.axis);              // no voltage axis without a scale
}

TEST_F(ReadDataWindow, PlotStylesRedrawTheBlock) {
  instrument->expect().reply(BlockReply(1000));
  frmReadData window(model);
  window.show();
  const int linePixels = Ink(window).dataPixels;
  Click(window, "optPlotMode0");
  EXPECT_EQ(Ink(window).dataPixels, 100);  // one point per sample
  Click(window, "optPlotMode2");
  EXPECT_EQ(Ink(window).dataPixels, linePixels);
  EXPECT_EQ(instrument->messages().size(), 1U);  // a style change reads nothing
}

TEST_F(ReadDataWindow, FailedReadUnchecksLoopAndReportsUnderTakeData) {
  instrument->expect().reply(BlockReply(1000));
  instrument->expect().reply(BlockReply(1000)).status({0x42});
  frmReadData window(model);
  window.show();
  RecordingMessageBox box;
  const ScopedMessageBox installed(box);
  window.findChild<QCheckBox*>("chkLoop")->setChecked(true);
  Click(window, "cmdTakeData");  // the loop ends after the failing block's pause
  EXPECT_EQ(Reads(), 2);
  EXPECT_FALSE(window.findChild<QCheckBox*>("chkLoop")->isChecked());
  ASSERT_EQ(box.count(), 2U);
  EXPECT_EQ(box.shown()[0].text, "Instrument returned error\nStatus Byte: 2h InvalidCommand");
  EXPECT_EQ(box.shown()[1], (RecordingMessageBox::Shown{" 28000\t", "TakeData"}));
  // The ring keeps its one block; the picture stays cleared.
  EXPECT_EQ(LabelText(window, "lblHistory0"), "Last  100 samples");
  EXPECT_TRUE(Ink(window).dataRows.empty());
  EXPECT_FALSE(Ink(window).axis);
}

// A block the bus cut short is a failed read: one report saying what arrived, the loop
// ends, the picture stays cleared and the history keeps only whole blocks, whether the
// block lacks most of its samples, its last byte or its first hundred entirely.
TEST_F(ReadDataWindow, ShortBlockIsAFailedReadToldOnceAndKeptOutOfTheHistory) {
  for (const std::size_t bytes : {std::size_t{10}, std::size_t{255}, std::size_t{2}}) {
    instrument->expect().reply(BlockReply(1000));
    instrument->expect().reply(BlockReply(-500).substr(0, bytes));
    instrument->expect().reply(BlockReply(1000));
    frmReadData window(model);
    window.show();
    RecordingMessageBox box;
    const ScopedMessageBox installed(box);
    window.findChild<QCheckBox*>("chkLoop")->setChecked(true);
    Click(window, "cmdTakeData");
    EXPECT_FALSE(window.findChild<QCheckBox*>("chkLoop")->isChecked()) << bytes;
    EXPECT_EQ(box.shown(), (std::vector<RecordingMessageBox::Shown>{
                               {"Reply too short\nReceived " + std::to_string(bytes) + " of 256 bytes",
                                std::string(kProgramTitle)}}))
        << bytes;
    EXPECT_TRUE(Ink(window).dataRows.empty()) << bytes;
    EXPECT_EQ(LabelText(window, "lblHistory0"), "Last  100 samples") << bytes;
    EXPECT_EQ(LabelText(window, "lblHistory2"), "Min: 0.305 V  ( 1000)") << bytes;
    Click(window, "cmdTakeData");
    EXPECT_EQ(LabelText(window, "lblHistory0"), "Last  200 samples") << bytes;
    EXPECT_EQ(LabelText(window, "lblHistory2"), "Min: 0.305 V  ( 1000)") << bytes;
    EXPECT_EQ(box.count(), 1U) << bytes;
  }
}

TEST_F(ReadDataWindow, SecondTakeDataDuringALoopDoesNothing) {
  ExpectBlocks(3);
  frmReadData window(model);
  window.show();
  auto* chkLoop = window.findChild<QCheckBox*>("chkLoop");
  chkLoop->setChecked(true);
  // During the loop's pause the operator clicks again, then unchecks Loop.
  QTimer::singleShot(50, &window, [&] {
    Click(window, "cmdTakeData");
    EXPECT_EQ(Reads(), 2);
    chkLoop->setChecked(false);
  });
  Click(window, "cmdTakeData");
  EXPECT_EQ(Reads(), 2);  // the opening block and the loop's one block
  // The loop is over: a click now starts a new one.
  Click(window, "cmdTakeData");
  EXPECT_EQ(Reads(), 3);
}

TEST_F(ReadDataWindow, HistoryPoolsTheBlocks) {
  instrument->expect().reply(BlockReply(1000));
  instrument->expect().reply(BlockReply(-200));
  frmReadData window(model);
  Click(window, "cmdTakeData");
  EXPECT_EQ(LabelText(window, "lblData1"), "Max: -0.061 V  (-200)");
  EXPECT_EQ(LabelText(window, "lblHistory0"), "Last  200 samples");
  EXPECT_EQ(LabelText(window, "lblHistory1"), "Max: 0.305 V  ( 1000)");
  EXPECT_EQ(LabelText(window, "lblHistory2"), "Min: -0.061 V  (-200)");
  EXPECT_EQ(LabelText(window, "lblHistory3"), "Range: 0.366 V  ( 1200)");
  EXPECT_EQ(LabelText(window, "lblHistory4"), "Average: 0.122 V  (400.0)");
}

TEST_F(ReadDataWindow, EscClosesLikeClose) {
  ExpectBlocks(2);
  frmReadData window(model);
  window.show();
  QTest::keyClick(window.findChild<QPushButton*>("cmdTakeData"), Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  frmReadData again(model);
  again.show();
  Click(again, "cmdClose");
  EXPECT_FALSE(again.isVisible());
}

TEST_F(ReadDataWindow, EnterClicksOnlyAFocusedButton) {
  ExpectBlocks(2);
  frmReadData window(model);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const char* name : {"clbSamples", "chkLoop", "picDisplay"}) {
    auto* widget = window.findChild<QWidget*>(name);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible()) << name;
  }
  EXPECT_EQ(Reads(), 1);
  QTest::keyClick(window.findChild<QPushButton*>("cmdTakeData"), Qt::Key_Return);
  EXPECT_EQ(Reads(), 2);
  EXPECT_TRUE(window.isVisible());
}

TEST_F(ReadDataWindow, EscDuringALoopEndsItAfterItsPause) {
  ExpectBlocks(2);
  frmReadData window(model);
  window.show();
  window.findChild<QCheckBox*>("chkLoop")->setChecked(true);
  QTimer::singleShot(50, &window, [&] {
    QTest::keyClick(window.findChild<QComboBox*>("clbSamples"), Qt::Key_Escape);
  });
  Click(window, "cmdTakeData");
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.findChild<QCheckBox*>("chkLoop")->isChecked());
  EXPECT_EQ(Reads(), 2);
}

TEST_F(ReadDataWindow, ShrinkingStopsWhereEveryControlStillFits) {
  ExpectBlocks(1);
  frmReadData window(model);
  window.show();
  window.resize(100, 100);
  QApplication::processEvents();
  for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    EXPECT_TRUE(window.rect().contains(child->geometry())) << child->objectName().toStdString();
  }
  // The statistics texts are not cut: each label is as wide as its text.
  const QLabel* average = window.findChild<QLabel*>("lblData4");
  EXPECT_GE(average->width(), average->sizeHint().width());
  EXPECT_GT(window.findChild<QWidget*>("picDisplay")->height(), 100);
}

TEST_F(ReadDataWindow, TabOrder) {
  ExpectBlocks(1);
  frmReadData window(model);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.findChild<QWidget*>("picDisplay")->setFocus();
  std::vector<std::string> order{QApplication::focusWidget()->objectName().toStdString()};
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"picDisplay", "cmdClose", "cmdTakeData", "chkLoop",
                                             "optPlotMode1", "clbSamples", "picDisplay"}));
}

TEST_F(ReadDataWindow, ShowReadDataPlacesTheWindowOnTheRectangleModally) {
  ExpectBlocks(1);
  const QRect rect(40, 60, 700, 500);
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<frmReadData*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), rect);
    EXPECT_TRUE(window->isModal());
    window->findChild<QPushButton*>("cmdClose")->click();
  });
  ShowReadData(model, nullptr, rect);
  EXPECT_EQ(Reads(), 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace panel
