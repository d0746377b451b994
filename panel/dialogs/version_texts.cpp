#include "version_texts.h"

#include "link/number_text.h"

namespace panel::dialogs {

std::string AboutVersionText(int major, int minor) {
  return "Version: " + SignedIntText(major) + "." + FormatZeroPadded(minor, 2);
}

std::string SystemVersionLine(std::string_view version) {
  return "System: " + std::string(version);
}

std::string ChannelVersionLine(std::string_view revision) {
  return "Channel: " + std::string(revision);
}

}  // namespace panel::dialogs
