// Keyboard focus in a group of option buttons: Tab enters the group at the option that is
// selected, and the arrow keys move within it.
#pragma once

#include <QRadioButton>
#include <span>

namespace panel::dialogs {

/// Makes the selected option of group its only Tab stop (the others still take a click or
/// an arrow key). With no option selected every option stays a Tab stop, and the first one
/// the focus reaches becomes the group's stop. Call after the dialog has selected an option.
void TabStopOnSelected(std::span<QRadioButton* const> group);

}  // namespace panel::dialogs
