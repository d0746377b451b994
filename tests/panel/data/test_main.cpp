// Entry of the Read Data tests: an offscreen Qt application (the picture draws text, the
// window processes events) and a message box that fails any test which shows a message
// without recording it.
#include <gtest/gtest.h>

#include <QApplication>

#include "link/message_box.h"

namespace {

class FailOnMessage : public panel::MessageBox {
 public:
  void Show(std::string_view text, std::string_view title) override {
    ADD_FAILURE() << "message box \"" << title << "\" shown: " << text;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  FailOnMessage failOnMessage;
  const panel::ScopedMessageBox installed(failOnMessage);
  return RUN_ALL_TESTS();
}
