// The simulated rack for dialog tests: the default rack on board 0 at address 29, the
// panel's model filled from its cards as the mapping would fill it, and the bus trace
// collected as the messages the panel and the library sent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "sim/rack.h"

namespace panel::dialogs::test {

class RackDialogTest : public PanelModelTest {
 public:
  RackDialogTest();
  ~RackDialogTest() override;

  /// Makes the rack's card in slot the selected channel, with its command set, digitizer
  /// and options, and selects it on the instrument as the main window does.
  void SelectSlot(int slot);
  /// The card in slot, as the rack holds it now.
  sim::Card& CardIn(int slot);
  /// Every message sent on the bus since the last call, without its linefeed.
  std::vector<std::string> TakeSent();

  std::shared_ptr<sim::Rack> rack;

 private:
  std::vector<std::string> sent_;
};

}  // namespace panel::dialogs::test
