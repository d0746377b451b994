#include "rack_fixture.h"

#include <string_view>

#include "gpibdrv/sim_bus.h"
#include "link/commands.h"
#include "sim/default_rack.h"

namespace panel::dialogs::test {

namespace {

// A trace line reads: time, entry, board, address, the quoted bytes, then the outcome.
// The panel sends with DllSend, the library with Send; the linefeed the board appends shows
// as \n at the end of the quoted bytes.
bool SentMessage(std::string_view line, std::string& message) {
  const std::size_t entryStart = line.find(' ') + 1;
  const std::string_view entry = line.substr(entryStart, line.find(' ', entryStart) - entryStart);
  const std::size_t open = line.find('"');
  const std::size_t close = line.rfind('"');
  if ((entry != "Send" && entry != "DllSend") || open == std::string_view::npos || close <= open) {
    return false;
  }
  std::string_view bytes = line.substr(open + 1, close - open - 1);
  if (bytes.ends_with("\\n")) {
    bytes.remove_suffix(2);
  }
  message = std::string(bytes);
  return true;
}

}  // namespace

RackDialogTest::RackDialogTest() : rack(std::make_shared<sim::Rack>(sim::DefaultRack())) {
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::InstallDevice(0, rack);
  gpibdrv::simbus::SetTraceSink([this](std::string_view line) {
    std::string message;
    if (SentMessage(line, message)) {
      sent_.push_back(message);
    }
  });
}

RackDialogTest::~RackDialogTest() {
  gpibdrv::simbus::SetTraceSink({});
  gpibdrv::simbus::Reset();
}

void RackDialogTest::SelectSlot(int slot) {
  const sim::Card& card = CardIn(slot);
  std::vector<int> caps;
  for (int option = 0; option < sim::kOptionCount; ++option) {
    if (sim::HasOption(card, option)) {
      caps.push_back(option);
    }
  }
  SelectChannel(static_cast<std::int16_t>(card.commandSet), static_cast<std::int16_t>(card.digitizer), caps,
                static_cast<std::int16_t>(slot));
  kx81SetChannel(model.gSys.Link, static_cast<std::int16_t>(slot));
  TakeSent();
}

sim::Card& RackDialogTest::CardIn(int slot) {
  sim::Card* card = rack->card(slot);
  EXPECT_NE(card, nullptr) << "slot " << slot;
  return *card;
}

std::vector<std::string> RackDialogTest::TakeSent() {
  std::vector<std::string> sent;
  sent.swap(sent_);
  return sent;
}

}  // namespace panel::dialogs::test
