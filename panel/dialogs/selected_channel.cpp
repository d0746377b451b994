#include "selected_channel.h"

#include "link/errors.h"

namespace panel::dialogs {

namespace {

template <typename T>
const T& Element(const std::vector<T>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
    RaiseError(kErrSubscriptOutOfRange);
  }
  return table[static_cast<std::size_t>(index)];
}

}  // namespace

const ChannelInfo& SelectedChannel() { return Element(aChannel, gSys.iCurChannel); }

const AmpInfo& AmplifierOf(const ChannelInfo& channel) { return Element(aAmp, channel.iAmp); }

}  // namespace panel::dialogs
