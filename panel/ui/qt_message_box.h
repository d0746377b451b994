// The program's message box: a modal QMessageBox over the active window, plain text, no
// icon, an OK button. The program installs one for its whole run (link/message_box.h).
#pragma once

#include <memory>
#include <string_view>

#include "link/message_box.h"

class QMessageBox;
class QWidget;

namespace panel::ui {

/// A modal QMessageBox, plain text, no icon, over the active window.
class QtMessageBox : public MessageBox {
 public:
  void Show(std::string_view text, std::string_view title) override;
};

/// The box a QtMessageBox shows: plain text, no icon, an OK button, and wide enough for
/// the window manager to show the whole title beside its icon and buttons.
std::unique_ptr<QMessageBox> NewMessageBox(std::string_view text, std::string_view title, QWidget* parent);

}  // namespace panel::ui
