// The lines of the About and Version windows.
#pragma once

#include <string>
#include <string_view>

namespace panel::dialogs {

/// The program's own version.
inline constexpr int kProgramMajor = 1;
inline constexpr int kProgramMinor = 0;

/// "Version:  1.00": the major number as signed integer text (so a blank follows the
/// colon's own blank), a point and the minor number in two digits.
std::string AboutVersionText(int major, int minor);

/// "System: " + the system's version text.
std::string SystemVersionLine(std::string_view version);
/// "Channel: " + the channel's firmware revision text.
std::string ChannelVersionLine(std::string_view revision);
/// What both lines show when any query failed.
inline constexpr std::string_view kUnknownVersion = "?";

}  // namespace panel::dialogs
