#include "link/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <stdexcept>

namespace panel {

namespace {

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

MessageBox*& InstalledBox() {
  static MessageBox* box = nullptr;
  return box;
}

}  // namespace

void QtMessageBox::Show(std::string_view text, std::string_view title) {
  QMessageBox box(QMessageBox::NoIcon, Latin1(title), Latin1(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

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
  static QtMessageBox qtBox;
  MessageBox* box = InstalledBox();
  return box != nullptr ? *box : qtBox;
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
