// The Resistors dialog on a scripted instrument: the table as the boxes show it, which rows
// OK writes, the rows the amplifier has no resistor for, typing and pasting, Cancel and
// failures.
#include "dialogs/frm_resistors.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"

namespace panel::dialogs::test {
namespace {

// Table 5 as the instrument sends it: R1 350, R2 0, S1 negative (not fitted), S2 12.3 and
// a fifth entry the dialog does not show. 12.3 has no exact binary form, so its box text
// scans back to the table's single only when OK compares in single precision.
const std::string kTable = "     350       0      -1    12.3      99";

class ResistorsTest : public DialogTest {
 protected:
  static QLineEdit* Box(const frmResistors& dlg, int row) {
    return Child<QLineEdit>(dlg, QString("txtResistor%1").arg(row).toLatin1().constData());
  }
  static void Clear(QLineEdit* box) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
  }
};

TEST_F(ResistorsTest, TheBoxesShowTheTableAndAResistorThatIsNotFittedSaysSo) {
  SelectChannel(1, 0, {kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2});
  instrument->expect().reply(kTable);
  frmResistors dlg(model);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Resistors");
  const std::array<const char*, 4> texts{" 350", " 0", "", " 12.3"};
  const std::array<const char*, 4> placeholders{"", "", "not fitted", ""};
  for (int row = 0; row < frmResistors::kRows; ++row) {
    const auto i = static_cast<std::size_t>(row);
    EXPECT_EQ(Box(dlg, row)->text(), texts[i]) << row;
    EXPECT_EQ(Box(dlg, row)->placeholderText(), placeholders[i]) << row;
    EXPECT_TRUE(Box(dlg, row)->isEnabled()) << row;
  }
}

// What the operator does to the boxes before OK.
struct Edit {
  int row;
  bool clear;         // empty the box first
  const char* typed;  // then type this
};

struct OkCase {
  const char* name;
  std::string table;
  std::vector<int> caps;
  std::vector<Edit> edits;
  std::vector<std::string> sent;  // after the table query
};

void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }

class ResistorsOkTest : public ResistorsTest, public ::testing::WithParamInterface<OkCase> {};

// OK writes exactly the rows the operator changed and then closes: never a resistor that is
// not fitted and was left empty, never a disabled row, so a card without the options takes
// an OK without changes like any other.
TEST_P(ResistorsOkTest, OkWritesOnlyTheRowsTheOperatorChanged) {
  const OkCase& c = GetParam();
  SelectChannel(1, 0, c.caps);
  instrument->expect().reply(c.table);
  frmResistors dlg(model);
  dlg.show();
  for (const Edit& edit : c.edits) {
    if (edit.clear) {
      Clear(Box(dlg, edit.row));
    }
    QTest::keyClicks(Box(dlg, edit.row), edit.typed);
  }
  for (std::size_t i = 0; i < c.sent.size(); ++i) {
    instrument->expect();
  }
  Click(dlg, "cmdOK");
  std::vector<std::string> expected{"Q5 5"};
  expected.insert(expected.end(), c.sent.begin(), c.sent.end());
  EXPECT_EQ(Messages(), expected);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

const std::vector<int> kAllResistors{kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2};
const std::string kNoneFitted = "      -1      -1      -1      -1      -1";

INSTANTIATE_TEST_SUITE_P(
    Rows, ResistorsOkTest,
    ::testing::Values(OkCase{"NothingChanged", kTable, kAllResistors, {}, {}},
                      OkCase{"NotFittedAndTyped", kTable, kAllResistors, {{2, false, "120"}}, {"C4S1 120"}},
                      OkCase{"NotFittedTypedAndCleared", kTable, kAllResistors, {{2, false, "5"}, {2, true, ""}}, {}},
                      OkCase{"FittedAndCleared", kTable, kAllResistors, {{0, true, ""}}, {"C4R1 0"}},
                      OkCase{"SameValueRetyped", kTable, kAllResistors, {{0, true, "350.0"}}, {}},
                      OkCase{"OnlyTheFirstTwoFitted", kTable, {kCapRcal1, kCapRcal2}, {{1, false, "5"}}, {"C4R2 5"}},
                      OkCase{"CardWithoutTheOptions", kNoneFitted, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResistorsTest, ClearedAndRetypedBoxesAreWrittenAndOnlyDecimalKeysGetIn) {
  SelectChannel(1, 0, {kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2});
  instrument->expect().reply(kTable);
  frmResistors dlg(model);
  dlg.show();
  Clear(Box(dlg, 0));
  Clear(Box(dlg, 3));
  QTest::keyClicks(Box(dlg, 3), "4x7.5.-e");
  EXPECT_EQ(Box(dlg, 3)->text(), "47.5");
  QTest::keyClicks(Box(dlg, 2), "1");
  Click(dlg, "cmdOK");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Q5 5", "C4R1 0", "C4S1 1", "C4S2 47.5"}));
}

// Text pasted over a whole box gets in only when every character of it would have got in
// typed: nothing that a key could not type reaches the card.
struct PasteCase {
  int row;
  const char* text;
  const char* after;  // the box's text afterwards
};

TEST_F(ResistorsTest, PastedTextObeysTheKeyFilter) {
  const PasteCase cases[] = {{1, "-5", " 0"},   {2, "abc", ""},  {3, "1e3", " 12.3"}, {2, "1 2", ""},
                             {3, "4.7.1", " 12.3"}, {3, "47.5", "47.5"}, {2, "120", "120"}};
  SelectChannel(1, 0, {kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2});
  instrument->expect().reply(kTable);
  frmResistors dlg(model);
  dlg.show();
  for (const PasteCase& c : cases) {
    QLineEdit* box = Box(dlg, c.row);
    box->selectAll();
    QApplication::clipboard()->setText(c.text);
    box->paste();
    EXPECT_EQ(box->text().toStdString(), c.after) << c.text;
  }
  instrument->expect();
  instrument->expect();
  Click(dlg, "cmdOK");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Q5 5", "C4S1 120", "C4S2 47.5"}));
}

TEST_F(ResistorsTest, CancelAndEscWriteNothing) {
  for (const bool esc : {false, true}) {
    SelectChannel(1, 0, {kCapRcal1});
    instrument->expect().reply(kTable);
    frmResistors dlg(model);
    dlg.show();
    Clear(Box(dlg, 0));
    if (esc) {
      QTest::keyClick(&dlg, Qt::Key_Escape);
    } else {
      Click(dlg, "cmdCancel");
    }
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Q5 5", "Q5 5"}));
}

TEST_F(ResistorsTest, AFailedWriteKeepsTheEarlierRowsWrittenAndTheDialogOpen) {
  SelectChannel(1, 0, {kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2});
  instrument->expect().reply(kTable);
  frmResistors dlg(model);
  dlg.show();
  QTest::keyClicks(Box(dlg, 1), "5");
  QTest::keyClicks(Box(dlg, 2), "7");
  instrument->expect();
  ExpectRejected();
  Click(dlg, "cmdOK");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Q5 5", "C4R2 5", "C4S1 7"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{kCommandRejected, "cmdOK_Click| 28000\t"}));
  EXPECT_TRUE(dlg.isVisible());
}

// Forty digits are more than a single holds: the row is not sent at all, the overflow is
// reported under OK's name and the dialog stays open for a correction.
TEST_F(ResistorsTest, AValueBeyondTheSingleRangeIsAnOverflowAndNothingIsSent) {
  SelectChannel(1, 0, {kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2});
  instrument->expect().reply(kTable);
  frmResistors dlg(model);
  dlg.show();
  Clear(Box(dlg, 1));
  QTest::keyClicks(Box(dlg, 1), QString(40, '9'));
  Click(dlg, "cmdOK");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Q5 5"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"cmdOK_Click| 6\t"}));
  EXPECT_TRUE(dlg.isVisible());
}

TEST_F(ResistorsTest, AfterAFailedReadTheBoxesAreEmptyAndOkWritesOnlyWhatWasTyped) {
  SelectChannel(1, 0, {kCapRcal1, kCapRcal2, kCapShunt1, kCapShunt2});
  ExpectRejected(kTable);
  frmResistors dlg(model);
  dlg.show();
  EXPECT_EQ(Shown(), (std::vector<std::string>{kCommandRejected}));
  for (int row = 0; row < frmResistors::kRows; ++row) {
    EXPECT_EQ(Box(dlg, row)->text(), "") << row;
  }
  QTest::keyClicks(Box(dlg, 2), "120");
  Click(dlg, "cmdOK");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Q5 5", "C4S1 120"}));
}

}  // namespace
}  // namespace panel::dialogs::test
