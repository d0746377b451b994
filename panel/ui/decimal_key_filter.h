// The key filter of the numeric text boxes (resistors, the gain): digits, backspace and one
// decimal point get in, typed, pasted or dropped; nothing else does.
#pragma once

#include <QObject>
#include <QString>
#include <QValidator>
#include <string_view>

class QKeyEvent;
class QLineEdit;

namespace panel::ui {

/// Key codes the filter knows.
constexpr int kKeyBackspace = 8;
constexpr int kKeyDecimalPoint = 46;

/// Accepts the digits and backspace, and "." unless text already holds one outside the
/// selection (typing replaces the selection); rejects every other key by setting KeyAscii 0.
void FilterDecimalKey(int& KeyAscii, std::string_view text, std::string_view selectedText);
/// The same for a text box.
void FilterDecimalKey(int& KeyAscii, const QLineEdit& txt);

/// True when FilterDecimalKey would let every character of `inserted` in, typed one after
/// another over `replaced` (the part of the box's text the insertion overwrites; `kept` is
/// the rest); a control character is no key and never gets in.
bool AcceptsDecimalInsertion(std::string_view kept, std::string_view replaced, std::string_view inserted);

/// The character a key press types, as the filter judges it: backspace, or the first
/// printable character of its text; 0 for a key that types none (cursor keys, Delete, Tab,
/// Return, any chord with Ctrl or Meta such as Ctrl+V), which the filter lets through untouched.
int TypedKeyAscii(const QKeyEvent& key);

/// Validator of a numeric QLineEdit: whatever the operator puts into the box, typed,
/// pasted or dropped, gets in only when FilterDecimalKey would have let each of its
/// characters in; deleting always passes. Texts the program sets are not judged.
class DecimalTextValidator : public QValidator {
  Q_OBJECT
 public:
  /// Follows txt's text from now on; txt owns the validator once it is installed.
  explicit DecimalTextValidator(QLineEdit& txt);

  State validate(QString& input, int& pos) const override;

 private:
  QLineEdit& txt_;
  QString previous_;  // the box's text before the change being validated
};

/// Event filter for a numeric QLineEdit: passes each typed character through
/// FilterDecimalKey and drops the key press when it is rejected; keys that type no
/// printable character (cursor keys, Delete, Ctrl shortcuts, Return) pass. It also
/// installs a DecimalTextValidator, so that pasted and dropped text obeys the same rule.
class DecimalKeyFilter : public QObject {
  Q_OBJECT
 public:
  /// Installs itself on txt; txt owns it.
  explicit DecimalKeyFilter(QLineEdit& txt);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit& txt_;
};

}  // namespace panel::ui
