// Handlers of the ASCII command language. Each gets the message text after its command
// prefix and the card the command addresses (checked by the dispatcher to be of the kind the
// command needs, or null for the system commands).
#pragma once

#include <string_view>

#include "session.h"

namespace sim {

using AsciiHandler = Outcome (*)(Session&, Card*, std::string_view args);

// System commands.
Outcome RunSelect(Session&, Card*, std::string_view args);
Outcome RunQuery(Session&, Card*, std::string_view args);
Outcome RunReadData(Session&, Card*, std::string_view args);

// Amplifier set-up.
Outcome RunGain(Session&, Card*, std::string_view args);
Outcome RunVariableGain(Session&, Card*, std::string_view args);
Outcome RunFilter(Session&, Card*, std::string_view args);
Outcome RunVoltage(Session&, Card*, std::string_view args);
Outcome RunCurrent(Session&, Card*, std::string_view args);
Outcome RunAttenuator(Session&, Card*, std::string_view args);
Outcome RunSwitches(Session&, Card*, std::string_view args);
Outcome RunInput(Session&, Card*, std::string_view args);
Outcome RunResistor(Session&, Card*, std::string_view args);
Outcome RunResetCal(Session&, Card*, std::string_view args);
Outcome RunBalance(Session&, Card*, std::string_view args);
Outcome RunAutoZero(Session&, Card*, std::string_view args);

// Amplifier queries.
Outcome QueryGain(Session&, Card*, std::string_view args);
Outcome QueryFilter(Session&, Card*, std::string_view args);
Outcome QueryVoltage(Session&, Card*, std::string_view args);
Outcome QueryCurrent(Session&, Card*, std::string_view args);
Outcome QueryAttenuator(Session&, Card*, std::string_view args);
Outcome QueryInput(Session&, Card*, std::string_view args);
Outcome QueryOpMode(Session&, Card*, std::string_view args);

/// A reply of `width` filler characters with the given error bits.
Outcome FailedQuery(std::uint8_t status, int width, char fill);
/// A reply carrying `text`.
Outcome Reply(std::string text);

/// Two-letter input mode codes of "C2", in mode order.
inline constexpr std::string_view kInputCodes[kInputModeCount] = {"TR", "VC", "R1", "R2", "S1",
                                                                  "S2", "MV", "MI", "MX"};

}  // namespace sim
