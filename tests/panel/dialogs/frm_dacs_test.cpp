// The DACs dialog on a scripted instrument: what loading reads and writes back, which rows
// a card has, what each scroll bar action sends, the floating value of a dragged thumb,
// the converter poll and closing.
#include "dialogs/frm_dacs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

#include "dialog_fixture.h"

namespace panel::dialogs::test {
namespace {

class DacsTest : public DialogTest {
 protected:
  /// Four DACs that read 0: loading then writes nothing.
  void ExpectZeroDacs() {
    for (int row = 0; row < kDacRowCount; ++row) {
      ExpectPrimitive(WordReply(0));
    }
  }
  /// DACs reading 0, 100, -5 and 4095: loading writes back the three that are not 0.
  void ExpectMixedDacs() {
    for (const std::int16_t reading : {0, 100, -5, 4095}) {
      ExpectPrimitive(WordReply(reading));
      if (reading != 0) ExpectPrimitive("");
    }
  }
  static std::vector<std::string> MixedDacLoad() {
    return Primitives({"<0000083003", "<000008300b", ">000008b00b0064", "<0000083004",
                       ">000008b004fffb", "<0000083005", ">000008b0050fff"});
  }
  static std::vector<std::string> ZeroDacReads() {
    return Primitives({"<0000083003", "<000008300b", "<0000083004", "<0000083005"});
  }
  static QScrollBar* Bar(const frmDacs& dlg, int row) {
    return Child<QScrollBar>(dlg, QString("hsb%1").arg(row).toLatin1().constData());
  }
  static QString Value(const frmDacs& dlg, int row) {
    return Child<QLabel>(dlg, QString("lblValue%1").arg(row).toLatin1().constData())->text();
  }
};

TEST_F(DacsTest, LoadingWritesBackEveryDacThatDoesNotReadZero) {
  SelectChannel(2, 0, {kCapBalance});
  ExpectMixedDacs();
  const frmDacs dlg(model);
  EXPECT_EQ(Messages(), MixedDacLoad());
  const std::array<int, kDacRowCount> positions{0, 100, -5, 4095};
  const std::array<const char*, kDacRowCount> texts{"0", " 100", "-5", " 4095"};
  for (int row = 0; row < kDacRowCount; ++row) {
    EXPECT_EQ(Bar(dlg, row)->value(), positions[static_cast<std::size_t>(row)]);
    EXPECT_EQ(Value(dlg, row), texts[static_cast<std::size_t>(row)]);
  }
  EXPECT_EQ(dlg.windowTitle(), "DACs");
}

// An 8112 without the balance option has only the fine offset; the other three DACs are
// still read and, when they do not read 0, written back like the row it has.
TEST_F(DacsTest, RowsTheCardLacksAreWrittenBackToo) {
  SelectChannel(5, 0);
  ExpectMixedDacs();
  const frmDacs dlg(model);
  EXPECT_EQ(Messages(), MixedDacLoad());
  for (int row = 1; row < kDacRowCount; ++row) {
    EXPECT_FALSE(Bar(dlg, row)->isEnabled()) << row;
  }
}

struct RowsCase {
  std::int16_t commandSet;
  std::vector<int> caps;
  std::array<bool, kDacRowCount> enabled;
};

// "Set5", "Set5Balance".
std::string RowsCaseName(const ::testing::TestParamInfo<RowsCase>& info) {
  return "Set" + std::to_string(info.param.commandSet) + (info.param.caps.empty() ? "" : "Balance");
}

class DacRowsTest : public DacsTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(DacRowsTest, RowsTheCardLacksAreGreyedWithoutValueAndStillRead) {
  SelectChannel(GetParam().commandSet, 0, GetParam().caps);
  ExpectZeroDacs();
  const frmDacs dlg(model);
  EXPECT_EQ(Messages(), ZeroDacReads());
  for (int row = 0; row < kDacRowCount; ++row) {
    const bool enabled = GetParam().enabled[static_cast<std::size_t>(row)];
    const auto name = QString("lblText%1").arg(row).toLatin1();
    EXPECT_EQ(Child<QLabel>(dlg, name.constData())->isEnabled(), enabled) << row;
    EXPECT_EQ(Bar(dlg, row)->isEnabled(), enabled) << row;
    const auto value = QString("lblValue%1").arg(row).toLatin1();
    EXPECT_EQ(!Child<QLabel>(dlg, value.constData())->isHidden(), enabled) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(CommandSets, DacRowsTest,
                         ::testing::Values(RowsCase{5, {}, {true, false, false, false}},
                                           RowsCase{5, {kCapBalance}, {true, false, false, true}},
                                           RowsCase{1, {}, {true, false, true, false}},
                                           RowsCase{0, {kCapBalance}, {true, false, true, true}},
                                           RowsCase{2, {}, {true, true, true, false}},
                                           RowsCase{3, {}, {false, false, false, false}}),
                         RowsCaseName);

TEST_F(DacsTest, EveryBarActionWritesItsDacAtOnce) {
  SelectChannel(2, 0, {kCapBalance});
  ExpectZeroDacs();
  frmDacs dlg(model);
  ExpectPrimitive("");
  QScrollBar* fine = Bar(dlg, 0);
  QTest::keyClick(fine, Qt::Key_Right);
  EXPECT_EQ(Value(dlg, 0), " 1");
  ExpectPrimitive("");
  QTest::keyClick(fine, Qt::Key_PageUp);
  EXPECT_EQ(Value(dlg, 0), " 11");
  ExpectPrimitive("");
  QTest::keyClick(Bar(dlg, 3), Qt::Key_End);
  EXPECT_EQ(Value(dlg, 3), " 4095");
  ExpectPrimitive("");
  QTest::keyClick(Bar(dlg, 2), Qt::Key_Home);
  EXPECT_EQ(Value(dlg, 2), "-4095");
  std::vector<std::string> expected = ZeroDacReads();
  for (const std::string& m : Primitives({">000008b0030001", ">000008b003000b", ">000008b0050fff", ">000008b004f001"})) {
    expected.push_back(m);
  }
  EXPECT_EQ(Messages(), expected);
}

void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST_F(DacsTest, DraggingShowsTheValueOverTheBarAndWritesOnlyOnRelease) {
  SelectChannel(2, 0, {kCapBalance});
  ExpectZeroDacs();
  frmDacs dlg(model);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QScrollBar* coarse = Bar(dlg, 1);
  auto* cursor = Child<QLabel>(dlg, "lblCursor");
  const QPoint thumb(coarse->width() / 2, coarse->height() / 2);
  Mouse(coarse, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
  Mouse(coarse, QEvent::MouseMove, thumb + QPoint(40, 0), Qt::LeftButton);
  ASSERT_TRUE(cursor->isVisible());
  const int dragged = coarse->sliderPosition();
  EXPECT_GT(dragged, 0);
  EXPECT_EQ(cursor->text().toStdString(), " " + std::to_string(dragged));
  EXPECT_EQ(cursor->x(), coarse->x());
  EXPECT_EQ(cursor->geometry().bottom() + 1, coarse->y());
  EXPECT_EQ(Messages(), ZeroDacReads());
  EXPECT_EQ(Value(dlg, 1), "0");

  ExpectPrimitive("");
  Mouse(coarse, QEvent::MouseButtonRelease, thumb + QPoint(40, 0), Qt::NoButton);
  EXPECT_FALSE(cursor->isVisible());
  EXPECT_EQ(coarse->value(), dragged);
  EXPECT_EQ(Value(dlg, 1).toStdString(), " " + std::to_string(dragged));
  EXPECT_EQ(Messages().size(), ZeroDacReads().size() + 2);
}

// Notes whether the poll timer still ran when the dialog was hidden.
class TimerAtHide : public QObject {
 public:
  explicit TimerAtHide(const QTimer& timer) : timer_(timer) {}
  bool ranAtHide = true;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      ranAtHide = timer_.isActive();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QTimer& timer_;
};

TEST_F(DacsTest, PollingShowsTheReadingEveryTenthOfASecondUntilClosed) {
  SelectChannel(2, 2);
  ExpectZeroDacs();
  frmDacs dlg(model);
  dlg.show();
  instrument->expect().reply(std::string("\x80\x00", 2));
  auto* poll = Child<QCheckBox>(dlg, "chkPoll");
  auto* timer = Child<QTimer>(dlg, "tmr");
  EXPECT_FALSE(timer->isActive());
  Click(dlg, "chkPoll");
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), frmDacs::kPollIntervalMs);
  auto* adc = Child<QLabel>(dlg, "lblAdc");
  QTRY_COMPARE_WITH_TIMEOUT(adc->text(), QString("-10.0003 V  (-32768)"), 2000);

  TimerAtHide atHide(*timer);
  dlg.installEventFilter(&atHide);
  Click(dlg, "cmdClose");
  EXPECT_FALSE(atHide.ranAtHide);
  EXPECT_FALSE(poll->isChecked());
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(DacsTest, EscHidesTheDialog) {
  SelectChannel(1, 0);
  ExpectZeroDacs();
  frmDacs dlg(model);
  dlg.show();
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(Messages(), ZeroDacReads());
}

TEST_F(DacsTest, OnlyTheBarsFollowTheWidth) {
  SelectChannel(2, 0, {kCapBalance});
  ExpectZeroDacs();
  frmDacs dlg(model);
  dlg.show();
  const QPoint valuePlace = Child<QLabel>(dlg, "lblValue0")->pos();
  dlg.resize(900, dlg.height());
  for (int row = 0; row < kDacRowCount; ++row) {
    EXPECT_EQ(Bar(dlg, row)->width(), 900 - Bar(dlg, 0)->x() - 10) << row;
  }
  EXPECT_EQ(Child<QLabel>(dlg, "lblValue0")->pos(), valuePlace);
  dlg.resize(Bar(dlg, 0)->x() - 20, dlg.height());
  EXPECT_EQ(Bar(dlg, 0)->width(), 0);
}

// The failed row and those after it were never read: greyed, with no value that could be
// taken for the card's.
TEST_F(DacsTest, AFailedReadStopsLoadingWithTheRemainingRowsGreyedAndBlank) {
  SelectChannel(2, 0, {kCapBalance});
  ExpectPrimitive(WordReply(7));
  ExpectPrimitive("");
  ExpectRejected(WordReply(0));
  box.clear();
  const frmDacs dlg(model);
  std::vector<std::string> expected = Primitives({"<0000083003", ">000008b0030007"});
  expected.emplace_back("<000008300b");
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(Shown(), (std::vector<std::string>{kLibraryRejected, "Form_Load| 28000\t"}));
  EXPECT_EQ(Value(dlg, 0), " 7");
  EXPECT_TRUE(Bar(dlg, 0)->isEnabled());
  for (int row = 1; row < kDacRowCount; ++row) {
    EXPECT_FALSE(Bar(dlg, row)->isEnabled()) << row;
    const auto value = QString("lblValue%1").arg(row).toLatin1();
    EXPECT_TRUE(Child<QLabel>(dlg, value.constData())->isHidden()) << row;
  }
}

// A card refuses to read the DACs it lacks, and that passes in silence. A refused read of
// a DAC it has is a failed read: the operator is told which DAC, its row shows no value and
// cannot be moved, and loading stops there.
TEST_F(DacsTest, ARefusedReadOfADacTheCardHasIsReportedAndShowsNoValue) {
  struct Case {
    std::int16_t commandSet;
    std::vector<int> caps;
    int refusedRow;
    const char* shown;  // empty: silent
  };
  const Case cases[] = {
      {2, {}, 3, ""},
      {5, {}, 1, ""},
      {2, {kCapBalance}, 3, "PANEL81|Card refused the read\nBalance"},
      {5, {}, 0, "PANEL81|Card refused the read\nAnalog Fine Offset"},
  };
  for (const Case& c : cases) {
    SelectChannel(c.commandSet, 0, c.caps);
    box.clear();
    const bool silent = *c.shown == '\0';
    // Loading stops at a reported refusal: nothing after it is read.
    const int reads = silent ? kDacRowCount : c.refusedRow + 1;
    for (int row = 0; row < reads; ++row) {
      ExpectPrimitive(WordReply(row == c.refusedRow ? 99 : 0), row == c.refusedRow ? 0x0100 : 0);
    }
    const std::size_t before = Messages().size();
    const frmDacs dlg(model);
    const std::string what = "set " + std::to_string(c.commandSet) + " row " + std::to_string(c.refusedRow);
    const std::vector<std::string> all = Messages();
    const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const std::vector<std::string> reads4 = ZeroDacReads();
    EXPECT_EQ(sent, std::vector<std::string>(reads4.begin(), reads4.begin() + 2 * reads)) << what;
    EXPECT_EQ(instrument->pendingResponses(), 0U) << what;
    if (silent) {
      EXPECT_TRUE(Shown().empty()) << what;
      continue;
    }
    EXPECT_EQ(Shown(), (std::vector<std::string>{c.shown, "Form_Load| 28000\t"})) << what;
    EXPECT_FALSE(Bar(dlg, c.refusedRow)->isEnabled()) << what;
    const auto value = QString("lblValue%1").arg(c.refusedRow).toLatin1();
    EXPECT_TRUE(Child<QLabel>(dlg, value.constData())->isHidden()) << what;
    EXPECT_EQ(Bar(dlg, c.refusedRow)->value(), 0) << what;
  }
}

// The balance bar cannot show a negative count; such a reading is not clamped and written
// back, it stops loading like any other failure.
TEST_F(DacsTest, AReadingOutsideTheBarsRangeStopsLoadingWithoutAWrite) {
  SelectChannel(2, 0, {kCapBalance});
  for (std::int16_t value : {0, 0, 0, -5}) {
    ExpectPrimitive(WordReply(value));
  }
  const frmDacs dlg(model);
  EXPECT_EQ(Messages(), ZeroDacReads());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Form_Load| 380\t"}));
  EXPECT_EQ(Bar(dlg, 3)->value(), 0);
}

TEST_F(DacsTest, AfterARejectedWriteTheRowKeepsItsLastWrittenValueAndStaysUsable) {
  SelectChannel(2, 0);
  ExpectZeroDacs();
  frmDacs dlg(model);
  ExpectRejected();
  QTest::keyClick(Bar(dlg, 0), Qt::Key_Right);
  EXPECT_EQ(Shown(), (std::vector<std::string>{kLibraryRejected}));
  EXPECT_EQ(Value(dlg, 0), "0");
  EXPECT_EQ(Bar(dlg, 0)->value(), 1);
  ExpectPrimitive("");
  QTest::keyClick(Bar(dlg, 0), Qt::Key_Right);
  EXPECT_EQ(Value(dlg, 0), " 2");
  EXPECT_EQ(Messages().back(), "<00000800");
}

// A write the card refuses passes the library report (its code is 64 alone): the dialog
// says what was refused, and the row's value keeps showing what the card still holds.
TEST_F(DacsTest, AWriteTheCardRefusesIsReportedAndTheRowKeepsTheCardsValue) {
  struct Case {
    int row;
    Qt::Key key;
    const char* refused;
    const char* value;
  };
  const Case cases[] = {{0, Qt::Key_Right, "Analog Fine Offset = 1", "0"},
                        {1, Qt::Key_PageUp, "Analog Coarse Offset = 110", " 100"},
                        {2, Qt::Key_Left, "Digital Offset = -6", "-5"},
                        {3, Qt::Key_Home, "Balance = 0", " 4095"}};
  SelectChannel(2, 0, {kCapBalance});
  ExpectMixedDacs();
  frmDacs dlg(model);
  for (const Case& c : cases) {
    box.clear();
    ExpectPrimitive("", 0x0100);
    QTest::keyClick(Bar(dlg, c.row), c.key);
    EXPECT_EQ(Shown(), (std::vector<std::string>{std::string("PANEL81|Card refused the write\n") + c.refused}))
        << c.row;
    EXPECT_EQ(Value(dlg, c.row), c.value) << c.row;
  }
  // The next step the card takes is written and shown as usual.
  box.clear();
  ExpectPrimitive("");
  QTest::keyClick(Bar(dlg, 0), Qt::Key_Right);
  EXPECT_EQ(Value(dlg, 0), " 2");
  EXPECT_TRUE(Shown().empty());
}

// The wheel never writes a DAC: not over a bar the pointer passes, not over the bar that
// has the focus.
TEST_F(DacsTest, TheWheelMovesNoBar) {
  SelectChannel(2, 0, {kCapBalance});
  ExpectZeroDacs();
  frmDacs dlg(model);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  for (int row = 0; row < kDacRowCount; ++row) {
    QScrollBar* bar = Bar(dlg, row);
    for (const bool focused : {false, true}) {
      if (focused) {
        bar->setFocus();
      }
      for (const int notch : {120, -120}) {
        const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
        QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
      }
      EXPECT_EQ(bar->value(), 0) << row << (focused ? " focused" : "");
    }
  }
  EXPECT_EQ(Messages(), ZeroDacReads());
}

// The operator holds an arrow of a bar while a write or a poll reading fails. While the
// message is up the dialog gets no mouse events, so the bar never hears the button go up:
// it must write nothing more, neither for a step that comes while the message is read nor
// for the steps the bar would take after the message was closed, past its repeat delay.
TEST_F(DacsTest, AMessageWhileAnArrowIsHeldStopsTheBarsRepeat) {
  SelectChannel(2, 0);
  for (const bool pollFails : {false, true}) {
    for (const bool stepWhileShown : {true, false}) {
      const std::string which = std::string(pollFails ? "poll" : "write") + (stepWhileShown ? ", step" : "");
      box.clear();
      ExpectZeroDacs();
      frmDacs dlg(model);
      dlg.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
      std::size_t expected = Messages().size() + 1;
      QScrollBar* fine = Bar(dlg, 0);
      bool stepped = !stepWhileShown;
      box.setOnShow([fine, &stepped](const RecordingMessageBox::Shown&) {
        if (!stepped) {
          stepped = true;
          fine->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        }
      });
      if (pollFails) {
        ExpectPrimitive("");
        ExpectRejected(std::string("\x00\x01", 2));
        expected += 2;
      } else {
        ExpectRejected();
      }
      const QPoint rightArrow(fine->width() - 3, fine->height() / 2);
      Mouse(fine, QEvent::MouseButtonPress, rightArrow, Qt::LeftButton);
      if (pollFails) {
        Click(dlg, "chkPoll");
        QTRY_VERIFY_WITH_TIMEOUT(!Child<QCheckBox>(dlg, "chkPoll")->isChecked(), 400);
      }
      box.setOnShow({});
      if (!stepWhileShown) {
        QTest::qWait(600);
      }
      EXPECT_EQ(Shown(), (std::vector<std::string>{pollFails ? kCommandRejected : kLibraryRejected})) << which;
      EXPECT_EQ(Messages().size(), expected) << which;
      EXPECT_EQ(Value(dlg, 0), pollFails ? " 1" : "0") << which;
    }
  }
}

// A reading the instrument refuses and one the bus cuts to a single byte are both failed
// readings: the operator is told once, the polling ends and the reading shown is the last
// real one, not one made of what the short reply left in the buffer.
TEST_F(DacsTest, AFailedPollReadingEndsThePollingAndKeepsTheLastReading) {
  struct Case {
    const char* name;
    std::function<void(DialogTest&)> fault;
    std::string shown;
  };
  const Case cases[] = {
      {"refused", [](DialogTest& t) { t.ExpectRejected(std::string("\x00\x01", 2)); }, kCommandRejected},
      {"short", [](DialogTest& t) { t.instrument->expect().reply(std::string(1, '\x7f')); },
       "PANEL81|Reply too short\nReceived 1 of 2 bytes"},
  };
  SelectChannel(2, 2);
  for (const Case& c : cases) {
    ExpectZeroDacs();
    frmDacs dlg(model);
    dlg.show();
    box.clear();
    instrument->expect().reply(std::string("\x80\x00", 2));
    c.fault(*this);
    auto* poll = Child<QCheckBox>(dlg, "chkPoll");
    Click(dlg, "chkPoll");
    QTRY_VERIFY_WITH_TIMEOUT(!poll->isChecked(), 2000);
    EXPECT_FALSE(Child<QTimer>(dlg, "tmr")->isActive()) << c.name;
    EXPECT_EQ(Shown(), (std::vector<std::string>{c.shown})) << c.name;
    EXPECT_EQ(Messages().back(), "R1D1") << c.name;
    EXPECT_EQ(Child<QLabel>(dlg, "lblAdc")->text(), QString("-10.0003 V  (-32768)")) << c.name;
    QTest::qWait(3 * frmDacs::kPollIntervalMs);
    EXPECT_EQ(Shown().size(), 1U) << c.name;
    EXPECT_EQ(Messages().back(), "R1D1") << c.name;
    EXPECT_TRUE(dlg.isVisible()) << c.name;
  }
}

}  // namespace
}  // namespace panel::dialogs::test
