#include "link/message_box.h"

#include <cstdio>
#include <stdexcept>

namespace panel {

namespace {

MessageBox*& InstalledBox() {
  static MessageBox* box = nullptr;
  return box;
}

// Where a message goes while no window has installed a box.
class StandardErrorBox : public MessageBox {
 public:
  void Show(std::string_view text, std::string_view title) override {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
                 text.data());
  }
};

}  // namespace

void RecordingMessageBox::Show(std::string_view text, std::string_view title) {
  shown_.push_back(Shown{std::string(text), std::string(title)});
  if (onShow_) {
    onShow_(shown_.back());
  }
}

const RecordingMessageBox::Shown& RecordingMessageBox::last() const {
  if (shown_.empty()) {
    throw std::out_of_range("no message was shown");
  }
  return shown_.back();
}

MessageBox& CurrentMessageBox() {
  static StandardErrorBox fallback;
  MessageBox* box = InstalledBox();
  return box != nullptr ? *box : fallback;
}

MessageBox* InstallMessageBox(MessageBox* box) {
  MessageBox* previous = InstalledBox();
  InstalledBox() = box;
  return previous;
}

void ShowMessage(std::string_view text, std::string_view title) {
  CurrentMessageBox().Show(text, title);
}

}  // namespace panel
