// The ASCII command language: the command table, the dispatcher and the system commands
// (channel selection, the identity and configuration queries, the data read).
#include <array>
#include <cstdint>

#include "ascii_handlers.h"
#include "number_text.h"
#include "signal_model.h"

namespace sim {
namespace {

// System commands are run with a null card and look one up themselves if they need it; Card
// accepts any occupied slot, Amplifier only a slot with an amplifier.
enum class Scope { System, Card, Amplifier };
// With None, anything but blanks after the prefix makes the message an invalid command.
enum class Args { None, Some };

struct AsciiCommand {
  std::string_view prefix;
  Scope scope;
  Args args;
  int replyWidth;  // reply of a query whatever happens; 0 for a command without reply
  char fill;       // filler of a reply that carries no value
  AsciiHandler run;
};

// Longer prefixes first: the first entry whose prefix starts the message takes it.
constexpr auto kCommands = std::to_array<AsciiCommand>({
    {"C1D?", Scope::Amplifier, Args::None, 1, '\0', QueryOpMode},
    {"C2?", Scope::Amplifier, Args::None, 2, ' ', QueryInput},
    {"C0", Scope::Amplifier, Args::None, 0, ' ', RunResetCal},
    {"C1", Scope::Amplifier, Args::Some, 0, ' ', RunSwitches},
    {"C2", Scope::Amplifier, Args::Some, 0, ' ', RunInput},
    {"C4", Scope::Amplifier, Args::Some, 0, ' ', RunResistor},
    {"G?", Scope::Amplifier, Args::None, 8, ' ', QueryGain},
    {"G*", Scope::Amplifier, Args::Some, 0, ' ', RunVariableGain},
    {"G", Scope::Amplifier, Args::Some, 0, ' ', RunGain},
    {"F?", Scope::Amplifier, Args::None, 8, ' ', QueryFilter},
    {"F", Scope::Amplifier, Args::Some, 0, ' ', RunFilter},
    {"V?", Scope::Amplifier, Args::None, 8, ' ', QueryVoltage},
    {"V", Scope::Amplifier, Args::Some, 0, ' ', RunVoltage},
    {"I?", Scope::Amplifier, Args::None, 8, ' ', QueryCurrent},
    {"I", Scope::Amplifier, Args::Some, 0, ' ', RunCurrent},
    {"X?", Scope::Amplifier, Args::None, 6, ' ', QueryAttenuator},
    {"X", Scope::Amplifier, Args::Some, 0, ' ', RunAttenuator},
    {"B1", Scope::Amplifier, Args::None, 0, ' ', RunBalance},
    {"B2", Scope::Amplifier, Args::None, 0, ' ', RunAutoZero},
    {"R1D", Scope::System, Args::Some, 0, '\0', RunReadData},
    {"Q", Scope::System, Args::Some, 0, ' ', RunQuery},
    {"S", Scope::System, Args::Some, 0, ' ', RunSelect},
});

constexpr std::size_t kSystemIdWidth = 12;
constexpr std::size_t kIdentityWidth = 8;
// Two bitmaps of 16 bytes each, one bit per slot, so there is room for 128 slots.
constexpr std::size_t kConfigBytes = 32;
constexpr int kMaxSamples = 128;  // two bytes each: a block fills a 256-byte read

// An empty text counts as blank too, since the search then finds nothing.
bool OnlyBlanks(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The card a command needs: status 0x04 for an empty slot, 0x02 for the wrong kind of card.
Card* Addressed(Session& s, Scope scope, std::uint8_t& status) {
  // Returns null with status filled in on failure; on success status is left as the caller set it.
  // The dispatcher uses it for card commands, while the queries with a computed reply width call
  // it themselves.
  Card* card = s.selectedCard();
  if (card == nullptr) {
    status = kStatusInvalidParameter;
  } else if (scope == Scope::Amplifier && card->kind() != CardKind::Amplifier) {
    status = kStatusInvalidCommand;
    card = nullptr;
  }
  return card;
}

Outcome SystemConfig(const Session& s) {
  std::string bytes(kConfigBytes, '\0');
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Card* card = s.cardAt(slot);
    if (card == nullptr) continue;
    // Slot 17 gives byte 2, mask 0x02. If it holds an amplifier, byte 18 gets the same mask.
    const auto bit = static_cast<char>(1 << (slot % 8));
    // Bytes 0..15: slots holding a card; bytes 16..31: those holding an amplifier.
    bytes[static_cast<std::size_t>(slot / 8)] |= bit;
    if (card->kind() == CardKind::Amplifier) bytes[static_cast<std::size_t>(16 + slot / 8)] |= bit;
  }
  return Reply(bytes);
}

Outcome TableQuery(Session& s, long table) {
  // Checked before the card, and before the cast and TableSize, which need a valid table number.
  // The refusal here is a bare status, not a filled reply.
  if (table < 1 || table > kTableCount) return Status(kStatusInvalidParameter);
  const Table t = static_cast<Table>(table);
  // The width follows from the table's capacity, not from the entries it holds, so the reader can
  // expect the same length with a short table or an empty slot.
  const int width = TableSize(t) * 8;
  std::uint8_t status = 0;
  Card* card = Addressed(s, Scope::Amplifier, status);
  if (card == nullptr) return FailedQuery(status, width, ' ');
  std::string text;
  const auto& values = card->amp->table(t).values;
  for (int i = 0; i < TableSize(t); ++i) {
    // Entries past the valid ones are filler that does not ascend.
    const double v = static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0;
    text += NumberField(v, 8);
  }
  return Reply(text);
}

Outcome IdentityQuery(Session& s, bool serial) {
  std::uint8_t status = 0;
  // Scope::Card lets every kind of card report its identity, not just amplifiers.
  Card* card = Addressed(s, Scope::Card, status);
  if (card == nullptr) return FailedQuery(status, static_cast<int>(kIdentityWidth), ' ');
  return Reply(FixedText(serial ? card->serial : card->model, kIdentityWidth));
}

}  // namespace

// A width of 0 gives a status without reply, so the dispatcher can use this for set-up commands
// and queries alike.
Outcome FailedQuery(std::uint8_t status, int width, char fill) {
  Outcome o;
  o.status = status;
  o.hasReply = width > 0;
  o.reply.assign(static_cast<std::size_t>(width), fill);
  return o;
}

Outcome Reply(std::string text) {
  Outcome o;
  o.hasReply = true;
  o.reply = std::move(text);
  return o;
}

// Finds the first matching table row, checks the text after the prefix, then the card, and only
// then runs the handler. A missing or wrong card is therefore reported before any fault in the
// arguments of a card command.
Outcome ExecuteAscii(Session& session, std::string_view message) {
  for (const AsciiCommand& cmd : kCommands) {
    // Row order matters: if "C1" came before "C1D?", RunSwitches would get "D?" and refuse it.
    if (!message.starts_with(cmd.prefix)) continue;
    const std::string_view args = message.substr(cmd.prefix.size());
    // Leaves the loop instead of trying shorter prefixes, so "G?x" is refused here and never
    // reaches RunGain as "?x".
    if (cmd.args == Args::None && !OnlyBlanks(args)) break;
    std::uint8_t status = 0;
    Card* card = nullptr;
    if (cmd.scope != Scope::System) {
      card = Addressed(session, cmd.scope, status);
      if (card == nullptr) return FailedQuery(status, cmd.replyWidth, cmd.fill);
    }
    return cmd.run(session, card, args);
  }
  return Status(kStatusInvalidCommand);
}

Outcome RunSelect(Session& s, Card*, std::string_view args) {
  const auto slot = ParseInteger(args);
  if (!slot) return Status(kStatusInvalidCommand);
  if (*slot < 0 || *slot >= kSlotCount) return Status(kStatusInvalidParameter);
  // The selection moves even when the slot turns out to be empty; later card commands then fail in
  // Addressed until another slot is chosen. A number out of range keeps the old selection.
  s.selected = static_cast<int>(*slot);
  return Status(s.selectedCard() ? 0 : kStatusInvalidParameter);
}

Outcome RunQuery(Session& s, Card*, std::string_view args) {
  // "Q" + code; the table query is also written "Q5" + a signed integer text ("Q5 2").
  std::size_t digits = 0;
  while (digits < args.size() && args[digits] >= '0' && args[digits] <= '9') ++digits;
  const auto code = ParseInteger(args.substr(0, digits));
  const std::string_view rest = args.substr(digits);
  if (!code) return Status(kStatusInvalidCommand);
  // Splitting at the first non-digit keeps the two forms apart: "Q52" is code 52 with no rest, "Q5
  // 2" is code 5 with table 2. Only code 5 may be followed by more text.
  if (!OnlyBlanks(rest)) {
    const auto table = ParseInteger(rest);
    if (*code != 5 || !table) return Status(kStatusInvalidCommand);
    return TableQuery(s, *table);
  }
  if (*code == 0) return Reply(FixedText(s.rack.systemId, kSystemIdWidth));
  if (*code == 2) return SystemConfig(s);
  // Must precede the range test below, which would otherwise take 56 and 57 as tables 6 and 7.
  if (*code == 56 || *code == 57) return IdentityQuery(s, *code == 57);
  // Code 52 asks for table 2. Numbers above kTableCount are left for TableQuery to refuse.
  if (*code > 50 && *code < 60) return TableQuery(s, *code - 50);
  return Status(kStatusInvalidParameter);
}

Outcome RunReadData(Session& s, Card*, std::string_view args) {
  const auto count = ParseInteger(args);
  if (!count) return Status(kStatusInvalidCommand);
  // Checked before the card is looked up, because the length of a failed reply is computed from
  // the count.
  if (*count < 1 || *count > kMaxSamples) return Status(kStatusInvalidParameter);
  const int width = static_cast<int>(*count) * 2;
  std::uint8_t status = 0;
  Card* card = Addressed(s, Scope::Amplifier, status);
  if (card == nullptr) return FailedQuery(status, width, '\0');
  std::string bytes;
  for (long i = 0; i < *count; ++i) {
    // A failing converter delivers its stuck most-negative code.
    const auto v = static_cast<std::uint16_t>(card->amp->converterFault ? -32768 : TakeSample(*card));
    // The code -32768 becomes 0x8000 and is sent as 0x80, 0x00.
    bytes += static_cast<char>(v >> 8);  // high byte first
    bytes += static_cast<char>(v & 0xFF);
  }
  Outcome o = Reply(bytes);
  // A converter fault still delivers the full block, with the error bit beside it; TakeSample is
  // not called in that case.
  if (card->amp->converterFault) o.status = kStatusConverter;
  return o;
}

}  // namespace sim
