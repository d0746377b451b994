#include "dialog_fixture.h"

#include <QAbstractButton>
#include <QTest>
#include <algorithm>

#include "link/library_bindings.h"

namespace panel::dialogs::test {

namespace {

constexpr std::uint8_t kStatusInvalidCommand = 0x42;

}  // namespace

std::vector<std::string> Primitives(std::initializer_list<std::string> commands) {
  std::vector<std::string> messages;
  for (const std::string& command : commands) {
    messages.push_back(command);
    messages.emplace_back("<00000800");
  }
  return messages;
}

PanelModelTest::PanelModelTest() {
  model.gSys = PanelSystem{};
  model.gSys.Link.Gpib.ud = 0;
  model.gSys.Link.Gpib.iAddr = 29;
  lib::kx81SetAddress(0, 29);
  NoChannel();
}

PanelModelTest::~PanelModelTest() {
  NoChannel();
  model.gSys = PanelSystem{};
}

void PanelModelTest::SelectChannel(std::int16_t commandSet, std::int16_t digType, const std::vector<int>& caps,
                                   std::int16_t slot) {
  ChannelInfo channel;
  channel.iSlot = slot;
  channel.iCommandSet = commandSet;
  channel.iDigType = digType;
  channel.iAmp = -1;
  if (IsAmplifier(commandSet)) {
    AmpInfo amp;
    for (int cap : caps) {
      amp.aCaps[static_cast<std::size_t>(cap)] = true;
    }
    model.aAmp = {amp};
    channel.iAmp = 0;
  }
  model.aChannel = {channel};
  model.gSys.iCurChannel = 0;
}

void PanelModelTest::NoChannel() {
  model.aChannel.clear();
  model.aAmp.clear();
  model.gSys.iCurChannel = -1;
}

void DialogTest::ExpectPrimitive(const std::string& reply, std::uint16_t commandStatus) {
  instrument->expect().reply(reply);
  instrument->expect().reply(WordReply(static_cast<std::int16_t>(commandStatus)));
}

void DialogTest::ExpectRejected(const std::string& reply) {
  instrument->expect().reply(reply).status({kStatusInvalidCommand});
}

std::vector<std::string> PanelModelTest::Shown() const {
  std::vector<std::string> shown;
  for (const RecordingMessageBox::Shown& message : box.shown()) {
    shown.push_back(message.title + "|" + message.text);
  }
  return shown;
}

void Click(const QWidget& dialog, const char* name) {
  QAbstractButton* button = Child<QAbstractButton>(dialog, name);
  if (button != nullptr) {
    const int x = std::min(24, button->width() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(x, button->height() / 2));
  }
}

}  // namespace panel::dialogs::test
