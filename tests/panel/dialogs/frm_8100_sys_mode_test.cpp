// The system mode dialog on a scripted instrument: the boxes the three words check, what OK
// writes back, ticking boxes, no channel, and failed reads and writes.
#include "dialogs/frm_8100_sys_mode.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"

namespace panel::dialogs::test {
namespace {

const std::vector<std::string> kReads = Primitives({"<00000865", "<00000869", "<00000866"});

class SysModeTest : public DialogTest {
 protected:
  /// Scripts the three reads: system mode, second system mode (a six-byte reply with the
  /// mode in byte 4) and debug mode.
  void ExpectWords(std::uint8_t sysMode, std::uint8_t sysMode2, std::uint8_t debugMode) {
    ExpectPrimitive(ByteReply(sysMode));
    ExpectPrimitive(ByteReply(sysMode2) + std::string(1, '\0'));
    ExpectPrimitive(ByteReply(debugMode));
  }
  /// The boxes in table order, as a string of 0 and 1.
  static std::string Boxes(const frm8100SysMode& dlg) {
    std::string boxes;
    for (const ModeBitBox& bit : kModeBitBoxes) {
      boxes += Child<QCheckBox>(dlg, bit.name)->isChecked() ? '1' : '0';
    }
    return boxes;
  }
  void ExpectWrites() {
    for (int i = 0; i < 3; ++i) {
      ExpectPrimitive("");
    }
  }
  static std::vector<std::string> With(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  }
};

TEST_F(SysModeTest, TheWordsCheckTheirBoxesAndOkWritesThemBackAsRead) {
  SelectChannel(1, 0);
  ExpectWords(0x81, 0x01, 0xA5);
  frm8100SysMode dlg(model);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "8100 Sys Mode");
  // chkDebug, chkDefault8120, chk12Bit, then debug options 0..7.
  EXPECT_EQ(Boxes(dlg), "111" "10100101");
  ExpectWrites();
  Click(dlg, "cmdOK");
  EXPECT_FALSE(dlg.isVisible());
  // The library itself clears bit 0x04 and sets bit 0x02 of the system mode it sends.
  EXPECT_EQ(Messages(), With(kReads, Primitives({">000008e583", ">000008e901", ">000008e6a5"})));
}

TEST_F(SysModeTest, TickingABoxTwiceLeavesItsWordAsRead) {
  SelectChannel(1, 0);
  ExpectWords(0x00, 0x01, 0xA5);
  frm8100SysMode dlg(model);
  dlg.show();
  Click(dlg, "chkDebugOption7");
  Click(dlg, "chkDebugOption7");
  Click(dlg, "chk12Bit");
  Click(dlg, "chk12Bit");
  EXPECT_EQ(Boxes(dlg), "001" "10100101");
  ExpectWrites();
  Click(dlg, "cmdOK");
  EXPECT_EQ(Messages(), With(kReads, Primitives({">000008e502", ">000008e901", ">000008e6a5"})));
}

TEST_F(SysModeTest, EachTickChangesOnlyItsOwnBit) {
  SelectChannel(1, 0);
  ExpectWords(0x81, 0x00, 0xA5);
  frm8100SysMode dlg(model);
  dlg.show();
  Click(dlg, "chkDefault8120");
  Click(dlg, "chkDebugOption1");
  Click(dlg, "chk12Bit");
  ExpectWrites();
  Click(dlg, "cmdOK");
  EXPECT_EQ(Messages(), With(kReads, Primitives({">000008e503", ">000008e901", ">000008e6a7"})));
}

TEST_F(SysModeTest, CancelAndEscWriteNothing) {
  for (const bool esc : {false, true}) {
    SelectChannel(1, 0);
    ExpectWords(0x81, 0x00, 0xA5);
    frm8100SysMode dlg(model);
    dlg.show();
    Click(dlg, "chkDebug");
    if (esc) {
      QTest::keyClick(&dlg, Qt::Key_Escape);
    } else {
      Click(dlg, "cmdCancel");
    }
    EXPECT_FALSE(dlg.isVisible());
  }
  EXPECT_EQ(Messages(), With(kReads, kReads));
}

TEST_F(SysModeTest, WithoutAChannelTheDialogClosesAtOnceWithoutTouchingTheInstrument) {
  NoChannel();
  frm8100SysMode dlg(model);
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SysModeTest, AfterAFailedReadTheBoxesShowWhatWasReadAndOkWritesTheWordsAsTheyStand) {
  SelectChannel(1, 0);
  ExpectPrimitive(ByteReply(0x81));
  ExpectRejected(ByteReply(0x01) + std::string(1, '\0'));
  frm8100SysMode dlg(model);
  dlg.show();
  EXPECT_EQ(Shown(), (std::vector<std::string>{kLibraryRejected}));
  EXPECT_EQ(Boxes(dlg), "110" "00000000");
  Click(dlg, "chkDebugOption0");
  ExpectWrites();
  Click(dlg, "cmdOK");
  std::vector<std::string> expected = Primitives({"<00000865"});
  expected.emplace_back("<00000869");
  EXPECT_EQ(Messages(), With(expected, Primitives({">000008e583", ">000008e900", ">000008e600"})));
}

TEST_F(SysModeTest, AFailedWriteKeepsTheEarlierWriteAndTheDialogOpen) {
  SelectChannel(1, 0);
  ExpectWords(0x00, 0x00, 0x00);
  frm8100SysMode dlg(model);
  dlg.show();
  ExpectPrimitive("");
  ExpectRejected();
  Click(dlg, "cmdOK");
  EXPECT_EQ(Shown(), (std::vector<std::string>{kLibraryRejected}));
  std::vector<std::string> expected = With(kReads, Primitives({">000008e502"}));
  expected.emplace_back(">000008e900");
  EXPECT_EQ(Messages(), expected);
  EXPECT_TRUE(dlg.isVisible());
}

// A word the card refuses (its command status is not 0, which the library report lets
// pass) stops OK like a failed write: the dialog names the word and stays open, the words
// before it stay written and the ones after it are not sent.
TEST_F(SysModeTest, AWordTheCardRefusesIsReportedAndTheDialogStaysOpen) {
  const std::array<const char*, 3> refused{"Sys Mode = 81h", "Sys Mode 2 = 01h", "Debug Mode = A5h"};
  const std::vector<std::string> writes = Primitives({">000008e583", ">000008e901", ">000008e6a5"});
  SelectChannel(1, 0);
  std::vector<std::string> expected;
  for (std::size_t word = 0; word < refused.size(); ++word) {
    box.clear();
    ExpectWords(0x81, 0x01, 0xA5);
    frm8100SysMode dlg(model);
    dlg.show();
    for (std::size_t i = 0; i <= word; ++i) {
      ExpectPrimitive("", i == word ? 0x0100 : 0);
    }
    Click(dlg, "cmdOK");
    EXPECT_EQ(Shown(), (std::vector<std::string>{std::string("PANEL81|Card refused the write\n") + refused[word]}));
    expected = With(With(expected, kReads),
                    std::vector<std::string>(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(2 * (word + 1))));
    EXPECT_EQ(Messages(), expected) << word;
    EXPECT_TRUE(dlg.isVisible()) << word;
  }
}

}  // namespace
}  // namespace panel::dialogs::test
