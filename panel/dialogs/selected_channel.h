// The channel the main window has selected, as the dialogs look it up. Looking up a channel
// that is not there is the panel's "subscript out of range" (error 9), which the dialogs'
// traps report like any other run-time error.
#pragma once

#include "main/system_model.h"

namespace panel::dialogs {

/// aChannel(gSys.iCurChannel); raises error 9 when no channel is selected.
const ChannelInfo& SelectedChannel();
/// The amplifier entry of channel; raises error 9 for a channel without amplifier.
const AmpInfo& AmplifierOf(const ChannelInfo& channel);

}  // namespace panel::dialogs
