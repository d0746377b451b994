#include "panel_fixture.h"

#include <QTest>
#include <chrono>

#include "gpibdrv/sim_bus.h"
#include "main/splash.h"
#include "sim/default_rack.h"

namespace panel::test {

namespace {

/// Long enough for the rack's slow commands, short enough for offline cases.
constexpr std::chrono::milliseconds kDriverTimeout{300};

int HexValue(const std::string& text) { return static_cast<int>(std::stoul(text, nullptr, 16)); }

std::string SplashCaption() {
  const frmSplash* splash = SplashWindow();
  return splash == nullptr ? std::string() : splash->pnlDisplay->caption().toStdString();
}

}  // namespace

bool RecordingRack::isListening() const {
  search_.push_back(SplashCaption());
  return rack_.isListening();
}

void RecordingRack::onMessage(std::string_view message, gpibdrv::Clock::time_point now) {
  messages_.emplace_back(message);
  splash_.push_back(SplashCaption());
  rack_.onMessage(message, now);
}

std::size_t RecordingRack::onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point now) {
  return rack_.onTalk(out, eoi, now);
}

std::uint8_t RecordingRack::onSerialPoll(gpibdrv::Clock::time_point now) {
  return rack_.onSerialPoll(now);
}

std::optional<gpibdrv::Clock::time_point> RecordingRack::srqTime(gpibdrv::Clock::time_point now) {
  return rack_.srqTime(now);
}

void RecordingRack::onDeviceClear(gpibdrv::Clock::time_point now) {
  ++deviceClears_;
  rack_.onDeviceClear(now);
}

std::optional<Primitive> DecodePrimitive(const std::string& message) {
  constexpr std::size_t kHeader = 9;
  if (message.size() < kHeader || (message[0] != '<' && message[0] != '>')) return std::nullopt;
  Primitive p;
  p.read = message[0] == '<';
  const int word = HexValue(message.substr(3, 4));
  int slot = 0;
  while (slot < 16 && word != (1 << slot)) ++slot;
  p.channel = HexValue(message.substr(1, 2)) * 16 + slot;
  p.opcode = HexValue(message.substr(7, 2));
  p.args = message.substr(kHeader);
  return p;
}

sim::RackConfig RackOf(std::initializer_list<std::pair<int, sim::Card>> cards) {
  sim::RackConfig config;
  for (const auto& [slot, card] : cards) config.cards[static_cast<std::size_t>(slot)] = card;
  return config;
}

PanelTest::PanelTest() {
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::SetTimeout(kDriverTimeout);
  model.gSys = PanelSystem{};
  model.aChannel.clear();
  model.aAmp.clear();
}

PanelTest::~PanelTest() {
  window.reset();
  SplashRemove();
  gpibdrv::simbus::Reset();
}

void PanelTest::Start(sim::RackConfig config) {
  device_ = std::make_shared<RecordingRack>(std::move(config));
  gpibdrv::simbus::InstallDevice(0, device_);
  window = std::make_unique<frmPanel81>(model);
  window->Form_Load();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void PanelTest::StartDefault() { Start(sim::DefaultRack()); }

std::vector<std::string> PanelTest::Ascii() const {
  std::vector<std::string> ascii;
  for (const std::string& m : Messages()) {
    if (!DecodePrimitive(m)) ascii.push_back(m);
  }
  return ascii;
}

void PanelTest::ClearRecords() {
  device_->clear();
  box.clear();
}

std::vector<std::string> PanelTest::Shown() const {
  std::vector<std::string> shown;
  for (const auto& s : box.shown()) shown.push_back(s.title + "|" + s.text);
  return shown;
}

void PanelTest::ClickLine(QListWidget& list, int line) {
  QListWidgetItem* item = list.item(line);
  ASSERT_NE(item, nullptr) << "line " << line;
  list.scrollToItem(item);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

std::vector<std::string> PanelTest::Lines(const QListWidget& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.count(); ++i) lines.push_back(list.item(i)->text().toStdString());
  return lines;
}

}  // namespace panel::test
