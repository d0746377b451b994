// Small procedures the windows share: a clamp for computed sizes, a wait that keeps the
// windows alive, and the key filter of the numeric text boxes.
#pragma once

#include <QObject>
#include <cstdint>
#include <string_view>

class QLineEdit;

namespace panel {

/// i when not negative, else 0 (resize handlers clamp widths and heights with it).
int NonNegative(int i);
/// Processes pending window events at least once and until lMs milliseconds have passed.
void WaitWithEvents(std::int32_t lMs);

/// Key codes the filter knows.
constexpr int kKeyBackspace = 8;
constexpr int kKeyDecimalPoint = 46;

/// Accepts the digits and backspace, and "." unless text already holds one outside the
/// selection (typing replaces the selection); rejects every other key by setting KeyAscii 0.
void FilterDecimalKey(int& KeyAscii, std::string_view text, std::string_view selectedText);
/// The same for a text box.
void FilterDecimalKey(int& KeyAscii, const QLineEdit& txt);

/// Event filter for a numeric QLineEdit: passes each typed character through
/// FilterDecimalKey and drops the key press when it is rejected; keys that type no
/// printable character (cursor keys, Delete, Ctrl shortcuts, Return) pass.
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

}  // namespace panel
