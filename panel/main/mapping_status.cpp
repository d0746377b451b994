#include "main/mapping_status.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "link/error_texts.h"
#include "link/errors.h"
#include "link/gpib_device.h"

namespace panel {

namespace {

constexpr std::string_view kSimBackend = "sim";
constexpr std::string_view kRetry = " Check the address (Gpib, Configure...) and that the "
                                    "instrument is on, then map again (Remap, System).";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

/// What a failed listener search means, by the driver's error code. Code 0 (EDVR) is the
/// driver itself not working: no backend, a library it could not load, a rack it could not
/// read; the driver writes the reason to the standard error output when it starts.
struct DriverError {
  std::int16_t iberr;
  std::string_view words;
};
constexpr std::array kDriverErrors{
    DriverError{0, "the board driver is not working (EDVR); its message on the standard error "
                   "output says why"},
    DriverError{4, "the board driver refused the listener search (EARG); the board may not "
                   "be configured"},
    DriverError{6, "the listener search timed out (EABO)"},
    DriverError{7, "the board driver has no such board (ENEB)"},
    DriverError{14, "the bus reported an error (EBUS)"},
};

std::string SearchFailure(std::int16_t iberr, const LinkTarget& target) {
  for (const DriverError& e : kDriverErrors) {
    if (e.iberr != iberr) continue;
    std::string words(e.words);
    // With the sim backend the driver fails to start only over its rack.
    if (iberr == 0 && target.backend == kSimBackend && !target.rackFile.empty()) {
      words = "the board driver is not working (EDVR): it could not use the rack file; its "
              "message on the standard error output says why";
    }
    return words;
  }
  const std::string name = GpibErrText(iberr);
  return "the listener search failed (iberr " + std::to_string(iberr) +
         (name.empty() ? "" : " " + name) + ")";
}

std::string NotFoundText(const MappingOutcome& o, const LinkTarget& target) {
  std::string text = "no system found. ";
  if (o.iFindStatus == kFindNoListener) {
    text += "Nothing answers at address " + std::to_string(target.address) + "." +
            std::string(kRetry);
  } else if (o.iFindStatus == kFindIfcFailed) {
    text += "The board is not controller-in-charge and its interface clear failed.";
  } else {
    std::string why = SearchFailure(o.iberr, target);
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    text += why + ".";
  }
  if (o.bKeptList) text += " The list shows the channels of the last mapping.";
  return text;
}

std::string SlotList(const std::vector<std::int16_t>& slots) {
  std::string text = slots.size() == 1 ? "slot " : "slots ";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(slots[i]);
  }
  return text;
}

std::string MappedText(const MappingOutcome& o) {
  std::string text = std::to_string(o.iChannels) + (o.iChannels == 1 ? " channel" : " channels");
  if (o.incomplete.empty()) return text + ".";
  return text + "; the settings of " + SlotList(o.incomplete) +
         " could not all be read, so they are not shown.";
}

}  // namespace

LinkTarget CurrentLinkTarget(std::int16_t board, std::int16_t address) {
  LinkTarget target;
  if (const std::string backend = Env("GPIBDRV_BACKEND"); !backend.empty()) target.backend = backend;
  if (target.backend == kSimBackend) target.rackFile = Env("GPIBDRV_RACK");
  target.board = board;
  target.address = address;
  return target;
}

std::string LinkText(const LinkTarget& target) {
  std::string text = "Board " + std::to_string(target.board) + ", address " +
                     std::to_string(target.address) + ", " + target.backend + " backend";
  if (target.backend == kSimBackend) {
    text += target.rackFile.empty() ? ", built-in rack" : ", rack file " + target.rackFile;
  }
  return text;
}

std::string MappingText(const MappingOutcome& o, const LinkTarget& target) {
  if (!o.failure.empty()) {
    if (o.iSlot >= 0) return "mapping stopped at slot " + std::to_string(o.iSlot) + ": " + o.failure + ".";
    if (o.iChannels < 0) return "the system query failed: " + o.failure + ".";
    return "mapping stopped: " + o.failure + ".";
  }
  if (!o.bOnline) return NotFoundText(o, target);
  if (o.iChannels == 0) return "the system reports no card in any slot.";
  return MappedText(o);
}

std::string StatusLine(const LinkTarget& target, const MappingOutcome& outcome) {
  return LinkText(target) + ": " + MappingText(outcome, target);
}

std::string NotMappedLine(const LinkTarget& target) {
  return LinkText(target) + ": not mapped yet; Remap, System maps the system there.";
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += ", ";
    } else {
      line += c;
    }
  }
  while (line.size() >= 2 && line.compare(line.size() - 2, 2, ", ") == 0) line.resize(line.size() - 2);
  return line;
}

std::string CurrentFailureText() {
  const int number = CurrentErrorNumber();
  std::string text;
  try {
    throw;
  } catch (const RuntimeError& e) {
    text = e.description();
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  if (number == kErrAlreadyShown) return OneLine(text);
  return "error " + std::to_string(number) + (text.empty() ? "" : " (" + OneLine(text) + ")");
}

}  // namespace panel
