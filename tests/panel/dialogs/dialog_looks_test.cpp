// Every dialog as the operator first sees it: each caption (and the hint of an empty text
// box) fits its control, no two controls overlap, and everything lies inside the window.
// With KX_SCREENSHOT_DIR set, each dialog is also saved there as a PNG for a look by eye.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

#include "dialog_fixture.h"
#include "dialogs/frm_8100_sys_mode.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_attenuator.h"
#include "dialogs/frm_dacs.h"
#include "dialogs/frm_gpib.h"
#include "dialogs/frm_resistors.h"
#include "dialogs/frm_version.h"

namespace panel::dialogs::test {
namespace {

struct LooksCase {
  const char* name;
  std::function<void(DialogTest&)> script;
  std::function<std::unique_ptr<QDialog>(SystemModel&)> make;
};

void PrintTo(const LooksCase& c, std::ostream* os) { *os << c.name; }

class DialogLooksTest : public DialogTest, public ::testing::WithParamInterface<LooksCase> {};

// Room a push button needs around its caption, and a text box around its text.
constexpr int kButtonPadding = 12;
constexpr int kBoxPadding = 6;

QString Caption(const QWidget& widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    return button->text().remove('&');
  }
  if (const auto* box = qobject_cast<const QLineEdit*>(&widget)) {
    return box->placeholderText();
  }
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    return label->text();
  }
  return {};
}

void ExpectCaptionFits(const QWidget& widget) {
  const QString caption = Caption(widget);
  if (caption.isEmpty()) {
    return;
  }
  const int needed = qobject_cast<const QPushButton*>(&widget) != nullptr
                         ? widget.fontMetrics().horizontalAdvance(caption) + kButtonPadding
                     : qobject_cast<const QLineEdit*>(&widget) != nullptr
                         ? widget.fontMetrics().horizontalAdvance(caption) + kBoxPadding
                     : qobject_cast<const QAbstractButton*>(&widget) != nullptr
                         ? widget.sizeHint().width()
                         : widget.fontMetrics().horizontalAdvance(caption);
  EXPECT_LE(needed, widget.width()) << widget.objectName().toStdString() << " \"" << caption.toStdString() << "\"";
  EXPECT_LE(widget.fontMetrics().height(), widget.height()) << widget.objectName().toStdString();
}

void ExpectLaidOut(const QWidget& parent) {
  const QList<QWidget*> children = parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const QWidget* child : children) {
    if (child->isHidden() || child->isWindow()) {
      continue;
    }
    const std::string name = child->objectName().toStdString();
    EXPECT_TRUE(parent.rect().contains(child->geometry())) << name << " outside " << parent.objectName().toStdString();
    for (const QWidget* other : children) {
      if (other != child && !other->isHidden() && !other->isWindow()) {
        EXPECT_FALSE(child->geometry().intersects(other->geometry()))
            << name << " overlaps " << other->objectName().toStdString();
      }
    }
    ExpectCaptionFits(*child);
    if (qobject_cast<const QGroupBox*>(child) != nullptr) {
      ExpectLaidOut(*child);
    }
  }
}

TEST_P(DialogLooksTest, CaptionsFitAndNothingOverlaps) {
  SelectChannel(2, 2, {kCapBalance, kCapRcal1, kCapRcal2, kCapShunt1, kCapVcal});
  GetParam().script(*this);
  std::unique_ptr<QDialog> dialog = GetParam().make(model);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  ExpectLaidOut(*dialog);
  EXPECT_TRUE(box.shown().empty());
  const QString dir = qEnvironmentVariable("KX_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    EXPECT_TRUE(dialog->grab().save(QDir(dir).filePath(QString(GetParam().name) + ".png")));
  }
}

template <typename Dialog>
std::unique_ptr<QDialog> Make(SystemModel& model) {
  if constexpr (std::is_constructible_v<Dialog, SystemModel&>) {
    return std::make_unique<Dialog>(model);
  } else {
    return std::make_unique<Dialog>();
  }
}

void NoScript(DialogTest&) {}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogLooksTest,
    ::testing::Values(
        LooksCase{"frmDacs",
                  [](DialogTest& t) {
                    for (std::int16_t value : {-1234, 0, 2047, 4095}) {
                      t.ExpectPrimitive(WordReply(value));
                      if (value != 0) {
                        t.ExpectPrimitive("");
                      }
                    }
                  },
                  Make<frmDacs>},
        LooksCase{"frmDacsAtMainWidth",
                  [](DialogTest& t) {
                    for (int row = 0; row < kDacRowCount; ++row) {
                      t.ExpectPrimitive(WordReply(0));
                    }
                  },
                  [](SystemModel& model) {
                    auto dialog = std::make_unique<frmDacs>(model);
                    dialog->resize(720, dialog->height());
                    return std::unique_ptr<QDialog>(std::move(dialog));
                  }},
        LooksCase{"frmResistors",
                  [](DialogTest& t) { t.instrument->expect().reply("     350  120000      -1  1.5E-3      99"); },
                  Make<frmResistors>},
        LooksCase{"frmAttenuator", [](DialogTest& t) { t.instrument->expect().reply("0.1000"); },
                  Make<frmAttenuator>},
        LooksCase{"frmGpib", NoScript, Make<frmGpib>},
        LooksCase{"frm8100SysMode",
                  [](DialogTest& t) {
                    t.ExpectPrimitive(ByteReply(0x81));
                    t.ExpectPrimitive(ByteReply(0x01) + std::string(1, '\0'));
                    t.ExpectPrimitive(ByteReply(0xA5));
                  },
                  Make<frm8100SysMode>},
        LooksCase{"frmAbout", NoScript, Make<frmAbout>},
        LooksCase{"frmVersion",
                  [](DialogTest& t) {
                    t.instrument->expect().reply("8100 V2.05  ");
                    t.ExpectPrimitive(std::string("0000FW 1.10") + '\0');
                  },
                  Make<frmVersion>}),
    [](const ::testing::TestParamInfo<LooksCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panel::dialogs::test
