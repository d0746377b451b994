// Test entry of the panel's tests (target panel_test_main): an offscreen Qt application for
// the tests that process events, click or type, and a guard box that fails any test showing
// a message it did not ask to record.
#include <gtest/gtest.h>

#include <QApplication>

#include "link/message_box.h"

namespace {

class UnexpectedMessageBox : public panel::MessageBox {
 public:
  void Show(std::string_view text, std::string_view title) override {
    ADD_FAILURE() << "unexpected message box \"" << title << "\": " << text;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  UnexpectedMessageBox guard;
  panel::ScopedMessageBox installed(guard);
  return RUN_ALL_TESTS();
}
