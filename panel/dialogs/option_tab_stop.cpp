#include "option_tab_stop.h"

#include <algorithm>

namespace panel::dialogs {

// The toolkit moves the Tab stop to an option only when that option gains the focus, so an
// option selected by the dialog itself would otherwise leave the stop on the first option.
void TabStopOnSelected(std::span<QRadioButton* const> group) {
  const bool anySelected = std::ranges::any_of(group, [](const QRadioButton* option) { return option->isChecked(); });
  if (!anySelected) {
    return;
  }
  for (QRadioButton* option : group) {
    option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

}  // namespace panel::dialogs
