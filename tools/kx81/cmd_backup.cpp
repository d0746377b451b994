// kx81 backup DIR: every card's calibration EEPROM into its own image file.
#include <filesystem>
#include <memory>

#include "commands.h"
#include "eeprom_image.h"
#include "eeprom_transfer.h"
#include "output.h"
#include "progress.h"
#include "return_code.h"

namespace kx81tool {
namespace {

// "slot03-K1100415.json": the serial number comes from the card, so only letters, digits,
// '.', '-' and '_' of it reach the file name.
std::string FileName(const CardIdentity& card) {
  std::string serial;
  for (char c : card.serial) serial += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') ? c : '_';
  char slot[16];
  std::snprintf(slot, sizeof slot, "slot%02d-", card.slot);
  return slot + (serial.empty() ? std::string("noserial") : serial) + ".json";
}

void RunBackup(Context& ctx, const std::string& dir) {
  if (dir.empty()) throw UsageError("backup: the folder name is empty");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) throw UsageError("cannot use the folder " + dir + ": " + ec.message());
  const std::vector<int> slots = PresentSlots();
  Progress progress(ctx, "backup", slots.size() * kEepromSize);
  nlohmann::json stored = nlohmann::json::array();
  std::size_t done = 0, failed = 0;
  for (int slot : slots) {
    try {
      EepromImage image;
      image.card = ReadIdentity(ctx.options.bus, slot);
      image.bytes = ReadEeprom(slot, [&](std::size_t n) { progress.update(done + n); });
      image.time = UtcNow();
      const std::string path = (std::filesystem::path(dir) / FileName(image.card)).string();
      StoreImageFile(path, image, /*noClobber=*/true);
      stored.push_back({{"slot", slot}, {"file", path}, {"card", ToJson(image.card)}});
      if (!ctx.options.json) progress.print(ctx.io.out, "slot " + std::to_string(slot) + ": " + CardText(image.card) + " -> " + path + "\n");
    } catch (const Failure& e) {
      ++failed;
      progress.print(ctx.io.err, "kx81: slot " + std::to_string(slot) + ": " + e.what() +
                                     (e.code() ? ": " + DescribeReturnCode(e.code()) : "") + "\n");
    }
    done += kEepromSize;
    progress.update(done);
  }
  if (ctx.options.json) PrintJson(ctx, {{"folder", dir}, {"stored", stored}, {"failed", failed}});
  if (failed) {
    const std::size_t good = slots.size() - failed;
    throw Failure("backup: " + std::to_string(failed) + " of " + std::to_string(slots.size()) + " cards failed; " +
                  (good == 0 ? std::string("none is stored") : "the other " + std::to_string(good) + " are stored in " + dir));
  }
}

}  // namespace

void AddBackupCommand(CLI::App& app, Context& ctx, Commands& commands) {
  CLI::App* backup = app.add_subcommand("backup", "dump every card's EEPROM into DIR (slotNN-SERIAL.json each; an "
                                                  "existing file is never overwritten)");
  auto dir = std::make_shared<std::string>();
  backup->add_option("DIR", *dir, "the folder for the image files (created if missing)")->required();
  commands.add(backup, [&ctx, dir] { RunBackup(ctx, *dir); });
}

}  // namespace kx81tool
