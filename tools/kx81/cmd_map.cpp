// kx81 map: every occupied slot with its card's identity and options.
#include <algorithm>
#include <iomanip>

#include "card.h"
#include "commands.h"
#include "output.h"
#include "progress.h"

namespace kx81tool {
namespace {

struct MappedCard {
  CardIdentity card;
  CardOptions options;
};

std::vector<MappedCard> MapRack(Context& ctx) {
  const std::vector<int> slots = PresentSlots();
  std::vector<MappedCard> cards;
  Progress progress(ctx, "mapping", slots.size());
  for (int slot : slots) {
    MappedCard m{ReadIdentity(ctx.options.bus, slot), {}};
    m.options = ReadOptions(m.card);
    cards.push_back(std::move(m));
    progress.update(cards.size());
  }
  return cards;
}

std::vector<std::string> Row(const MappedCard& m) {
  const std::string digitizer = DigitizerText(m.card.digitizer);
  return {std::to_string(m.card.slot),
          KindText(m.card.kind()),
          m.card.model.empty() ? "-" : m.card.model,
          m.card.serial.empty() ? "-" : m.card.serial,
          std::to_string(m.card.commandSet) + " (" + CommandSetText(m.card.commandSet) + ")",
          std::to_string(m.card.digitizer) + (digitizer.empty() ? "" : " (" + digitizer + ")"),
          m.card.firmware.empty() ? "-" : m.card.firmware,
          m.card.kind() == CardKind::Amplifier ? m.options.summary() : "-"};
}

void PrintTable(std::ostream& out, const std::vector<MappedCard>& cards) {
  std::vector<std::vector<std::string>> rows{
      {"SLOT", "KIND", "MODEL", "SERIAL", "COMMAND SET", "DIGITIZER", "FIRMWARE", "OPTIONS"}};
  for (const MappedCard& m : cards) rows.push_back(Row(m));
  std::vector<std::size_t> width(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
  }
  for (const auto& row : rows) {
    for (std::size_t i = 0; i + 1 < row.size(); ++i) out << std::left << std::setw(static_cast<int>(width[i] + 2)) << row[i];
    out << row.back() << '\n';
  }
}

void RunMap(Context& ctx) {
  const std::vector<MappedCard> cards = MapRack(ctx);
  if (ctx.options.json) {
    nlohmann::json doc = nlohmann::json::array();
    for (const MappedCard& m : cards) {
      nlohmann::json card = ToJson(m.card);
      card["options"] = m.options.fitted;
      card["optionsInHardware"] = m.options.inHardware;
      doc.push_back(card);
    }
    PrintJson(ctx, doc);
    return;
  }
  if (cards.empty()) {
    ctx.io.out << "no cards: the system reports every slot empty\n";
    return;
  }
  PrintTable(ctx.io.out, cards);
}

}  // namespace

void AddMapCommand(CLI::App& app, Context& ctx, Commands& commands) {
  CLI::App* map = app.add_subcommand("map", "list the rack's cards: slot, kind, model, serial, command set, "
                                            "digitizer, firmware, options");
  commands.add(map, [&ctx] { RunMap(ctx); });
}

}  // namespace kx81tool
