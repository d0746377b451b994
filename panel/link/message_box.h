// Every message the panel shows goes through one small interface: a text, a title and an
// OK button, no icon. The program installs the Qt box (ui/qt_message_box.h) at start, so the
// instrument layer's reports show boxes without knowing a widget; tests install a recording
// box so that each text the operator would see can be asserted.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace panel {

/// The program's default message-box title (the command and library reports use it).
inline constexpr std::string_view kProgramTitle = "PANEL81";

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  /// Shows text (8-bit ASCII, linefeeds break lines) with an OK button; returns when closed.
  virtual void Show(std::string_view text, std::string_view title) = 0;
};

/// Records every message instead of showing it.
class RecordingMessageBox : public MessageBox {
 public:
  struct Shown {
    std::string text;
    std::string title;
    bool operator==(const Shown&) const = default;
  };

  void Show(std::string_view text, std::string_view title) override;

  const std::vector<Shown>& shown() const { return shown_; }
  /// Number of messages shown so far.
  std::size_t count() const { return shown_.size(); }
  /// The last message; throws std::out_of_range when none was shown.
  const Shown& last() const;
  void clear() { shown_.clear(); }
  /// Called after each message is recorded (a test can act while the "box" is open).
  void setOnShow(std::function<void(const Shown&)> onShow) { onShow_ = std::move(onShow); }

 private:
  std::vector<Shown> shown_;
  std::function<void(const Shown&)> onShow_;
};

/// The box every report uses: the one installed last; until one is installed, messages are
/// written to standard error (a program without windows, a benchmark), never lost.
MessageBox& CurrentMessageBox();
/// Installs box for all later messages (null restores standard error); returns the previous
/// one (null when there was none). The caller keeps box alive while it is installed.
MessageBox* InstallMessageBox(MessageBox* box);

/// Shows text through the current box.
void ShowMessage(std::string_view text, std::string_view title = kProgramTitle);

/// Installs a box for the lifetime of this guard, then restores the previous one.
class ScopedMessageBox {
 public:
  explicit ScopedMessageBox(MessageBox& box) : previous_(InstallMessageBox(&box)) {}
  ~ScopedMessageBox() { InstallMessageBox(previous_); }
  ScopedMessageBox(const ScopedMessageBox&) = delete;
  ScopedMessageBox& operator=(const ScopedMessageBox&) = delete;

 private:
  MessageBox* previous_;
};

}  // namespace panel
