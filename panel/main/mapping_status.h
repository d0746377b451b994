// The main window's status line: what the panel talks to (board driver backend, board,
// address, rack file) and what the last mapping found, in words, so that a start without
// an instrument, at another address or with a rack the driver could not use says why every
// control is greyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace panel {

/// The instrument as the panel addresses it, with the board driver's backend and rack file as
/// the driver takes them from its environment (GPIBDRV_BACKEND, GPIBDRV_RACK).
struct LinkTarget {
  std::string backend = "sim";
  std::string rackFile;  // empty: the built-in rack (the sim backend only)
  std::int16_t board = 0;
  std::int16_t address = 0;
};

/// The board driver's backend and rack file from the environment, for board and address.
LinkTarget CurrentLinkTarget(std::int16_t board, std::int16_t address);

/// What one mapping came to.
struct MappingOutcome {
  bool bOnline = false;
  std::int16_t iFindStatus = 0;  // the listener search's status (kFindOk, kFindNoListener, ...)
  std::int16_t iberr = 0;        // the driver's error when the search failed
  bool bKeptList = false;        // not found, and the list still shows the last mapping's channels
  int iChannels = -1;            // channels the system query listed; -1 before its reply
  std::int16_t iSlot = -1;       // the slot being listed when the mapping stopped; -1 for none
  std::string failure;           // what stopped the mapping, one line; "" when it ran through
  std::vector<std::int16_t> incomplete;  // amplifiers whose settings were not all read
};

/// "Board 0, address 29, sim backend, built-in rack".
std::string LinkText(const LinkTarget& target);
/// What the mapping found, or why it found nothing, as a sentence.
std::string MappingText(const MappingOutcome& outcome, const LinkTarget& target);
/// The whole status line: LinkText, ": ", MappingText.
std::string StatusLine(const LinkTarget& target, const MappingOutcome& outcome);
/// The status line after the address was changed and nothing has been mapped there yet.
std::string NotMappedLine(const LinkTarget& target);

/// A report's text on one line: its line breaks become ", ", a trailing break is dropped.
std::string OneLine(const std::string& text);
/// What the exception being handled says, on one line (call inside a catch block): a
/// report's own text for error 28000, else the error number and its description.
std::string CurrentFailureText();

}  // namespace panel
