// kx81 eeprom dump, restore and verify: a card's calibration EEPROM to a file and back.
#include <memory>

#include "commands.h"
#include "eeprom_image.h"
#include "eeprom_transfer.h"
#include "file_place.h"
#include "interrupt.h"
#include "output.h"
#include "progress.h"
#include "return_code.h"
#include "sha256.h"

namespace kx81tool {
namespace {

struct EepromArguments {
  int slot = 0;
  std::string file;
  bool force = false;
  bool dryRun = false;
};

std::vector<std::uint8_t> ReadWithProgress(Context& ctx, int slot) {
  Progress progress(ctx, "reading slot " + std::to_string(slot), kEepromSize);
  return ReadEeprom(slot, [&progress](std::size_t n) { progress.update(n); });
}

// The image file's place is checked before 2048 reads of the card, not after them.
void CheckImageDestination(const std::string& path) {
  const std::string problem = NewFileProblem(path);
  if (!problem.empty()) throw UsageError("cannot write " + path + ": " + problem);
}

void RunDump(Context& ctx, const EepromArguments& a) {
  if (!a.file.empty()) CheckImageDestination(a.file);
  EepromImage image;
  image.card = ReadIdentity(ctx.options.bus, a.slot);
  image.bytes = ReadWithProgress(ctx, a.slot);
  image.time = UtcNow();
  if (a.file.empty()) {
    PrintJson(ctx, ToJson(image));
    return;
  }
  StoreImageFile(a.file, image, /*noClobber=*/false);
  const std::string digest = Sha256Hex(image.bytes);
  if (ctx.options.json) {
    PrintJson(ctx, {{"file", a.file}, {"size", kEepromSize}, {"sha256", digest}, {"card", ToJson(image.card)}});
  } else {
    ctx.io.out << "slot " << a.slot << ": " << kEepromSize << " bytes of " << CardText(image.card) << " stored in "
               << a.file << " and read back; SHA-256 " << digest << '\n';
  }
}

// The image and the card it is about to meet; another card's image only with --force.
EepromImage ImageFor(Context& ctx, const EepromArguments& a, CardIdentity& card, bool refuseOther) {
  EepromImage image = LoadImageFile(a.file);
  card = ReadIdentity(ctx.options.bus, a.slot);
  if (!SameCard(card, image.card) && refuseOther && !a.force) {
    throw UsageError(a.file + " is the image of " + CardText(image.card) + ", but slot " + std::to_string(a.slot) +
                     " holds " + CardText(card) + "; nothing was written (--force writes it all the same)");
  }
  if (SameCard(card, image.card) && card.firmware != image.card.firmware && !ctx.options.json) {
    ctx.io.err << "kx81: note: the image was read under firmware " << image.card.firmware << ", the card now runs "
               << card.firmware << '\n';
  }
  return image;
}

std::string ByteText(const ByteState& b) {
  const std::string now = b.now ? "it reads back " + HexByte(*b.now) : std::string("it could not be read back");
  return HexAddress(b.address) + ": " + now + " (the image has " + HexByte(b.wanted) + ", the card had " +
         HexByte(b.before) + ")";
}

void PrintRestore(std::ostream& out, int slot, const RestoreOutcome& o) {
  const std::string where = "slot " + std::to_string(slot) + ": ";
  if (!o.stored.empty()) {
    out << where << "stored and read back " << o.stored.size() << " bytes: " << AddressRanges(o.stored) << '\n';
  }
  for (const ByteState& b : o.mismatches) out << where << "written, but " << ByteText(b) << '\n';
  if (o.failedAt) out << where << "the write failed at " << ByteText(*o.failedAt) << '\n';
  if (o.interrupted) out << where << "interrupted: no further byte was written\n";
  if (!o.notWritten.empty()) {
    out << where << "not written: " << o.notWritten.size() << " bytes, " << AddressRanges(o.notWritten)
        << "; they hold what they held before\n";
  }
}

void RunRestore(Context& ctx, const EepromArguments& a) {
  CardIdentity card;
  const EepromImage image = ImageFor(ctx, a, card, /*refuseOther=*/true);
  const std::vector<std::uint8_t> before = ReadWithProgress(ctx, a.slot);
  const std::vector<int> differing = Differences(before, image.bytes);
  if (a.dryRun) {
    nlohmann::json changes = nlohmann::json::array();
    for (int d : differing) {
      const auto i = static_cast<std::size_t>(d);
      changes.push_back({{"address", d}, {"card", before[i]}, {"image", image.bytes[i]}});
      if (!ctx.options.json) ctx.io.out << HexAddress(d) << ": " << HexByte(before[i]) << " -> " << HexByte(image.bytes[i]) << '\n';
    }
    if (ctx.options.json) PrintJson(ctx, {{"dryRun", true}, {"changes", changes}});
    else ctx.io.out << "slot " << a.slot << ": would write " << differing.size() << " bytes; nothing was written\n";
    return;
  }
  RestoreOutcome outcome;
  {
    Progress progress(ctx, "writing slot " + std::to_string(a.slot), differing.size());
    const InterruptGuard interrupt;
    outcome = RestoreBytes(a.slot, before, image.bytes, differing, [&](std::size_t n) {
      progress.update(n);
      return !interrupt.requested();
    });
  }
  if (ctx.options.json) PrintJson(ctx, ToJson(outcome));
  else if (differing.empty()) ctx.io.out << "slot " << a.slot << " already holds " << a.file << ": nothing to write\n";
  else PrintRestore(ctx.io.out, a.slot, outcome);
  const std::string what = "restoring slot " + std::to_string(a.slot) + " from " + a.file;
  if (outcome.failedAt) throw Failure(what + " stopped at the write of " + HexAddress(outcome.failedAt->address), outcome.failure);
  if (outcome.interrupted) throw Failure(what + " was interrupted; the bytes above are as listed");
  if (!outcome.mismatches.empty()) {
    throw Failure(what + ": " + std::to_string(outcome.mismatches.size()) + " of " + std::to_string(differing.size()) +
                  " written bytes do not read back as written");
  }
}

void RunVerify(Context& ctx, const EepromArguments& a) {
  CardIdentity card;
  const EepromImage image = ImageFor(ctx, a, card, /*refuseOther=*/false);
  const std::vector<std::uint8_t> bytes = ReadWithProgress(ctx, a.slot);
  const std::vector<int> differing = Differences(bytes, image.bytes);
  const bool sameCard = SameCard(card, image.card);
  if (ctx.options.json) {
    nlohmann::json diffs = nlohmann::json::array();
    for (int d : differing) diffs.push_back({{"address", d}, {"card", bytes[static_cast<std::size_t>(d)]},
                                              {"image", image.bytes[static_cast<std::size_t>(d)]}});
    PrintJson(ctx, {{"equal", differing.empty()}, {"sameCard", sameCard}, {"differences", diffs}});
  } else {
    if (!sameCard) ctx.io.out << "the image is of " << CardText(image.card) << "; slot " << a.slot << " holds " << CardText(card) << '\n';
    for (int d : differing) {
      const auto i = static_cast<std::size_t>(d);
      ctx.io.out << HexAddress(d) << ": card " << HexByte(bytes[i]) << ", image " << HexByte(image.bytes[i]) << '\n';
    }
  }
  if (!differing.empty() || !sameCard) {
    throw Failure("slot " + std::to_string(a.slot) + " does not match " + a.file + ": " + std::to_string(differing.size()) +
                  " bytes differ" + (sameCard ? "" : ", and it is another card"));
  }
  if (!ctx.options.json) ctx.io.out << "slot " << a.slot << " holds " << a.file << " exactly: " << kEepromSize << " bytes equal\n";
}

// A command that takes an image file and a slot.
CLI::App* AddImageCommand(CLI::App& eeprom, const char* name, const char* help, EepromArguments& a) {
  CLI::App* command = eeprom.add_subcommand(name, help);
  command->add_option("FILE", a.file, "the image file")->required();
  AddSlotArgument(*command, a.slot);
  return command;
}

}  // namespace

void AddEepromCommands(CLI::App& app, Context& ctx, Commands& commands) {
  CLI::App* eeprom = app.add_subcommand("eeprom", "a card's calibration EEPROM: dump, restore, verify");
  eeprom->require_subcommand(1);

  auto dump = std::make_shared<EepromArguments>();
  CLI::App* dumpCmd = eeprom->add_subcommand("dump", "read the whole EEPROM into an image file (JSON with the card's "
                                                     "identity, the time and a SHA-256)");
  AddSlotArgument(*dumpCmd, dump->slot);
  dumpCmd->add_option("-o,--output", dump->file, "the image file; standard output without it");
  commands.add(dumpCmd, [&ctx, dump] { RunDump(ctx, *dump); });

  auto restore = std::make_shared<EepromArguments>();
  CLI::App* restoreCmd = AddImageCommand(*eeprom, "restore", "write an image back: only the bytes that differ, each read back", *restore);
  restoreCmd->add_flag("--force", restore->force, "write another card's image");
  restoreCmd->add_flag("--dry-run", restore->dryRun, "show what would change; write nothing");
  commands.add(restoreCmd, [&ctx, restore] { RunRestore(ctx, *restore); });

  auto verify = std::make_shared<EepromArguments>();
  CLI::App* verifyCmd = AddImageCommand(*eeprom, "verify", "compare a card's EEPROM with an image; write nothing", *verify);
  commands.add(verifyCmd, [&ctx, verify] { RunVerify(ctx, *verify); });
}

}  // namespace kx81tool
