// ASCII commands and queries of an amplifier channel.
#include <cmath>
#include <cstdio>

#include "ascii_handlers.h"
#include "number_text.h"

namespace sim {
namespace {

// Passed to NumberField by the gain, filter, voltage and current queries. The command table lists
// the same 8 as their reply width, so a failed query is as long as a good one; change both
// together.
constexpr int kValueWidth = 8;

struct SwitchLetter {
  char letter;
  std::uint8_t bit;
};
// Maps each letter of "C1" to its operating-mode bit. Each letter and each bit occurs once, and a
// letter that is not listed makes RunSwitches refuse the whole message.
constexpr SwitchLetter kSwitchLetters[] = {{'A', kOpAutoZero}, {'B', kOpBalance},
                                           {'Z', kOpZcal},     {'E', kOpExcitation},
                                           {'Y', kOpExternalAutoZero}, {'S', kOpRemoteSense}};

// The position is the resistor index handed to SetResistor, and RunResistor skips exactly two
// characters after a match, so codes must stay two characters long.
constexpr std::string_view kResistorCodes[] = {"R1", "R2", "S1", "S2"};

// A plain value command: the number must name an entry of the table.
Outcome SelectByValue(Session& s, Card& card, Table t, std::string_view args) {
  // Text that is no number is an invalid command; a number that matches no table entry is an
  // invalid parameter.
  const auto value = ParseNumber(args);
  if (!value) return Status(kStatusInvalidCommand);
  const auto index = FindEntry(card.amp->table(t), *value);
  if (!index) return Status(kStatusInvalidParameter);
  return s.fromOp(SelectEntry(card, t, *index));
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

Outcome RunGain(Session& s, Card* card, std::string_view args) {
  const std::string_view a = TrimLeft(args);
  // The sign must stand alone after leading blanks. Anything longer, such as "+5", goes on to the
  // table lookup as a number.
  if (a == "+" || a == "-") return s.fromOp(StepGain(*card, a == "+" ? 1 : -1));
  return SelectByValue(s, *card, Table::Gain, args);
}

Outcome RunVariableGain(Session& s, Card* card, std::string_view args) {
  const auto value = ParseNumber(args);
  if (!value) return Status(kStatusInvalidCommand);
  return s.fromOp(SetVariableGain(*card, *value));
}

Outcome RunFilter(Session& s, Card* card, std::string_view args) {
  return SelectByValue(s, *card, Table::Filter, args);
}

Outcome RunVoltage(Session& s, Card* card, std::string_view args) {
  return SelectByValue(s, *card, Table::Voltage, args);
}

Outcome RunCurrent(Session& s, Card* card, std::string_view args) {
  return SelectByValue(s, *card, Table::Current, args);
}

Outcome RunAttenuator(Session& s, Card* card, std::string_view args) {
  const auto value = ParseNumber(args);
  if (!value) return Status(kStatusInvalidCommand);
  for (std::size_t i = 0; i < kAttenuatorSteps.size(); ++i) {
    // The tolerance is relative, 0.1 % of the step: for a step of 1, values from 0.999 to 1.001
    // match. The position in the list, not the value, is what the card stores.
    if (std::fabs(*value - kAttenuatorSteps[i]) <= kAttenuatorSteps[i] * 1e-3)
      return s.fromOp(SetAttenuator(*card, static_cast<int>(i)));
  }
  return Status(kStatusInvalidParameter);
}

Outcome RunSwitches(Session& s, Card* card, std::string_view args) {
  // Letter-digit pairs: "A1B0Z0E0Y0S1" or a single switch such as "Z0"; the last one of a
  // letter wins.
  Switches sw;
  // The even length guarantees that args[i + 1] exists below. Blanks are not skipped, so "A1 B0"
  // (five characters) is refused.
  if (args.empty() || args.size() % 2 != 0) return Status(kStatusInvalidCommand);
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const SwitchLetter* found = nullptr;
    for (const SwitchLetter& l : kSwitchLetters) found = (l.letter == args[i]) ? &l : found;
    if (found == nullptr) return Status(kStatusInvalidCommand);
    if (args[i + 1] != '0' && args[i + 1] != '1') return Status(kStatusInvalidParameter);
    const bool on = args[i + 1] == '1';
    // Each pair moves its bit into one mask and out of the other, so no bit ends up in both.
    // "Z1Z0" first puts kOpZcal in set, then takes it out and leaves it in clear.
    sw.set = static_cast<std::uint8_t>(on ? (sw.set | found->bit) : (sw.set & ~found->bit));
    sw.clear = static_cast<std::uint8_t>(on ? (sw.clear & ~found->bit) : (sw.clear | found->bit));
  }
  // Reached only when all pairs were valid, so a bad pair late in the message leaves the card
  // unchanged.
  return s.fromOp(SetSwitches(*card, sw));
}

Outcome RunInput(Session& s, Card* card, std::string_view args) {
  for (int m = 0; m < kInputModeCount; ++m) {
    // The comparison is exact, trailing blanks included. The loop index becomes the mode, so
    // kInputCodes must keep the order of InputMode.
    if (args == kInputCodes[m]) return s.fromOp(SetInput(*card, static_cast<InputMode>(m)));
  }
  return Status(kStatusInvalidParameter);
}

Outcome RunResistor(Session& s, Card* card, std::string_view args) {
  for (int r = 0; r < 4; ++r) {
    if (!args.starts_with(kResistorCodes[r])) continue;
    const std::string_view rest = TrimLeft(args.substr(2));
    // A bare code such as "R1" marks the resistor as not fitted; "R1 350" gives it 350 ohms.
    if (rest.empty()) return s.fromOp(SetResistor(*card, r, std::nullopt));
    const auto ohms = ParseNumber(rest);
    if (!ohms) return Status(kStatusInvalidCommand);
    return s.fromOp(SetResistor(*card, r, *ohms));
  }
  return Status(kStatusInvalidParameter);
}

Outcome RunResetCal(Session&, Card* card, std::string_view) {
  ResetCalibration(*card);
  return Status(0);
}

Outcome RunBalance(Session& s, Card* card, std::string_view) { return s.fromOp(Balance(*card)); }

Outcome RunAutoZero(Session& s, Card* card, std::string_view) { return s.fromOp(AutoZero(*card)); }

Outcome QueryGain(Session&, Card* card, std::string_view) {
  const AmplifierState& amp = *card->amp;
  // The '*' tells a variable gain apart from one selected from the table.
  return Reply(NumberField(amp.gain, kValueWidth, amp.variableGain ? '*' : ' '));
}

Outcome QueryFilter(Session&, Card* card, std::string_view) {
  return Reply(NumberField(card->amp->filter, kValueWidth));
}

Outcome QueryVoltage(Session&, Card* card, std::string_view) {
  return Reply(NumberField(card->amp->voltage, kValueWidth));
}

Outcome QueryCurrent(Session&, Card* card, std::string_view) {
  return Reply(NumberField(card->amp->current, kValueWidth));
}

Outcome QueryAttenuator(Session&, Card* card, std::string_view) {
  char text[16];
  // The state holds the index of the step, so the value is looked up here. Four decimals turn a
  // step of 1 into "1.0000", just the six characters of the reply.
  std::snprintf(text, sizeof text, "%.4f", kAttenuatorSteps[static_cast<std::size_t>(card->amp->attenuator)]);
  return Reply(FixedText(text, 6));
}

Outcome QueryInput(Session&, Card* card, std::string_view) {
  return Reply(std::string(kInputCodes[static_cast<int>(card->amp->input)]));
}

Outcome QueryOpMode(Session&, Card* card, std::string_view) {
  // The reply is the raw mode byte, not text. It may be zero, hence the string constructor with an
  // explicit length.
  return Reply(std::string(1, static_cast<char>(card->amp->opMode)));
}

}  // namespace sim
