#include "ui/decimal_key_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <string>

namespace panel::ui {

namespace {

constexpr int kFirstDigit = 48;
constexpr int kLastDigit = 57;
constexpr int kFirstPrintable = 32;
constexpr int kKeyDelete = 127;

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

void FilterDecimalKey(int& KeyAscii, std::string_view text, std::string_view selectedText) {
  if ((KeyAscii >= kFirstDigit && KeyAscii <= kLastDigit) || KeyAscii == kKeyBackspace) {
    return;
  }
  if (KeyAscii == kKeyDecimalPoint) {
    // A second point only when the one already there is about to be typed over.
    const bool hasPoint = text.find('.') != std::string_view::npos;
    const bool replacesPoint = selectedText.find('.') != std::string_view::npos;
    if (hasPoint && !replacesPoint) {
      KeyAscii = 0;
    }
    return;
  }
  KeyAscii = 0;
}

void FilterDecimalKey(int& KeyAscii, const QLineEdit& txt) {
  const QByteArray text = txt.text().toLatin1();
  const QByteArray selected = txt.selectedText().toLatin1();
  FilterDecimalKey(KeyAscii, View(text), View(selected));
}

bool AcceptsDecimalInsertion(std::string_view kept, std::string_view replaced, std::string_view inserted) {
  // Only a point depends on the text around it, and only on whether one is there, so the
  // order in which the pieces are joined does not matter: the first character is typed
  // over the replaced part, each further one after the characters already in.
  std::string text = std::string(kept) + std::string(replaced);
  std::string_view selection = replaced;
  for (const char c : inserted) {
    const int typed = static_cast<unsigned char>(c);
    if (typed < kFirstPrintable || typed == kKeyDelete) {
      return false;
    }
    int key = typed;
    FilterDecimalKey(key, text, selection);
    if (key == 0) {
      return false;
    }
    if (!selection.empty()) {
      text = kept;
      selection = {};
    }
    text += c;
  }
  return true;
}

DecimalTextValidator::DecimalTextValidator(QLineEdit& txt) : QValidator(&txt), txt_(txt), previous_(txt.text()) {
  connect(&txt, &QLineEdit::textChanged, this, [this](const QString& text) { previous_ = text; });
}

// The box calls this with its text already changed; previous_ still holds the text before
// (it follows textChanged, which comes after the check and not at all for a change that
// is refused). The change is what lies between the parts the two texts share at their
// ends. A box that is not modified holds the program's own text, or is back at it.
QValidator::State DecimalTextValidator::validate(QString& input, int& pos) const {
  Q_UNUSED(pos);
  if (!txt_.isModified() || input == previous_) {
    return Acceptable;
  }
  const qsizetype shorter = std::min(input.size(), previous_.size());
  qsizetype head = 0;
  while (head < shorter && input[head] == previous_[head]) {
    ++head;
  }
  qsizetype tail = 0;
  while (tail < shorter - head && input[input.size() - 1 - tail] == previous_[previous_.size() - 1 - tail]) {
    ++tail;
  }
  const QByteArray inserted = input.mid(head, input.size() - head - tail).toLatin1();
  if (inserted.isEmpty()) {
    return Acceptable;
  }
  // A character outside Latin-1 comes out as '?', which the rule rejects.
  const QByteArray kept = (previous_.left(head) + previous_.right(tail)).toLatin1();
  const QByteArray replaced = previous_.mid(head, previous_.size() - head - tail).toLatin1();
  return AcceptsDecimalInsertion(View(kept), View(replaced), View(inserted)) ? Acceptable : Invalid;
}

int TypedKeyAscii(const QKeyEvent& key) {
  // A chord with Ctrl types nothing into a box, whatever text the key carries (some input
  // stacks send Ctrl+V as "v", others as the control character): it is an editing shortcut.
  if ((key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0) {
    return 0;
  }
  const QString typed = key.text();
  const int keyAscii = typed.isEmpty() ? 0 : typed.at(0).unicode();
  if (keyAscii != kKeyBackspace && (keyAscii < kFirstPrintable || keyAscii == kKeyDelete)) {
    return 0;
  }
  return keyAscii;
}

DecimalKeyFilter::DecimalKeyFilter(QLineEdit& txt) : QObject(&txt), txt_(txt) {
  txt.installEventFilter(this);
  txt.setValidator(new DecimalTextValidator(txt));
}

bool DecimalKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &txt_ || event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  // Only typed characters are filtered; editing and shortcut keys (Delete, Ctrl+C, Return)
  // reach the box as they are.
  int keyAscii = TypedKeyAscii(*static_cast<QKeyEvent*>(event));
  if (keyAscii == 0) {
    return false;
  }
  FilterDecimalKey(keyAscii, txt_);
  return keyAscii == 0;
}

}  // namespace panel::ui
