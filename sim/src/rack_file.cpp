#include "sim/rack_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "json_reader.h"
#include "rack_file_card.h"

namespace sim {
namespace {

constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
constexpr long kMaxMs = 60000;

int ReadCount(const Field& f) { return static_cast<int>(f.integer(-1, 1000000)); }

void ReadFaults(const Field& f, Faults& faults) {
  f.expectObject({"noSrqMessages", "statusBits", "replies", "commandStatus"});
  if (f.has("noSrqMessages")) faults.suppressSrq(static_cast<int>(f["noSrqMessages"].integer(0, 1000000)));
  if (f.has("statusBits")) {
    for (const Field& e : f["statusBits"].elements()) {
      e.expectObject({"pattern", "bits", "count"});
      StatusFault r{e["pattern"].text(kMaxMessage), static_cast<std::uint8_t>(e["bits"].integer(0, 0xBF))};
      ReadIf(e, "count", r.count, ReadCount);
      faults.addStatusBits(r);
    }
  }
  if (f.has("replies")) {
    for (const Field& e : f["replies"].elements()) {
      e.expectObject({"pattern", "kind", "keepBytes", "count"});
      ReplyFaultRule r{e["pattern"].text(kMaxMessage)};
      const std::string kind = e["kind"].text(16);
      if (kind != "short" && kind != "garbled") e["kind"].fail("must be \"short\" or \"garbled\"");
      r.kind = kind == "short" ? ReplyFault::Short : ReplyFault::Garbled;
      ReadIf(e, "keepBytes", r.keepBytes, [](const Field& x) { return x.integer(1, 256); });
      ReadIf(e, "count", r.count, ReadCount);
      faults.addReplyFault(r);
    }
  }
  if (f.has("commandStatus")) {
    for (const Field& e : f["commandStatus"].elements()) {
      e.expectObject({"opcode", "slot", "word", "count"});
      CommandStatusFault r{static_cast<int>(e["opcode"].integer(1, 255))};
      ReadIf(e, "slot", r.slot, [](const Field& x) { return x.integer(-1, kSlotCount - 1); });
      r.word = static_cast<std::uint16_t>(e["word"].integer(1, 0xFFFF));
      ReadIf(e, "count", r.count, ReadCount);
      faults.addCommandStatus(r);
    }
  }
}

RackFile ReadRack(const Field& top) {
  top.expectObject({"address", "board", "boardNotControllerInCharge", "systemId", "seed",
                    "balanceMs", "autoZeroMs", "poweredOn", "slots", "faults"});
  RackFile file;
  RackConfig& rack = file.rack;
  ReadIf(top, "address", rack.address, [](const Field& x) { return x.integer(0, 30); });
  ReadIf(top, "board", file.board, [](const Field& x) { return x.integer(0, 15); });
  ReadIf(top, "boardNotControllerInCharge", file.boardNotCic, [](const Field& x) { return x.boolean(); });
  ReadIf(top, "systemId", rack.systemId, [](const Field& x) { return x.text(12); });
  ReadIf(top, "seed", rack.seed, [](const Field& x) { return x.integer(0, 0x7FFFFFFF); });
  ReadIf(top, "poweredOn", rack.poweredOn, [](const Field& x) { return x.boolean(); });
  if (top.has("balanceMs")) rack.balanceTime = std::chrono::milliseconds(top["balanceMs"].integer(0, kMaxMs));
  if (top.has("autoZeroMs")) rack.autoZeroTime = std::chrono::milliseconds(top["autoZeroMs"].integer(0, kMaxMs));
  for (const Field& e : top["slots"].elements()) {
    SlotEntry entry = ReadSlot(e);
    auto& slot = rack.cards[static_cast<std::size_t>(entry.slot)];
    if (slot) e["slot"].fail("slot " + std::to_string(entry.slot) + " is described twice");
    slot = std::move(entry.card);
  }
  if (top.has("faults")) ReadFaults(top["faults"], rack.faults);
  return file;
}

/// Closes a descriptor at the end of its scope.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

/// Reads the whole of a regular file of at most kMaxFileBytes. Never reads more than one byte
/// past the limit, so a device (GPIBDRV_RACK=/dev/zero) or a huge file cannot fill memory;
/// opened without blocking, so a FIFO without a writer cannot hang the driver's start.
bool ReadRackText(const std::string& path, std::string& text, std::string& problem) {
  const FileDescriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat info {};
  if (file.fd < 0 || fstat(file.fd, &info) != 0) {
    problem = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = "not a regular file";
    return false;
  }
  text.resize(kMaxFileBytes + 1);
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t n = read(file.fd, text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  if (size > kMaxFileBytes) {
    problem = "larger than 4 MiB";
    return false;
  }
  text.resize(size);
  return true;
}

}  // namespace

std::optional<RackFile> ParseRackFile(const std::string& text, std::string* error) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "rack: not valid JSON";
    return std::nullopt;
  }
  try {
    return ReadRack(Field(doc, "rack"));
  } catch (const RackFileError& e) {
    if (error) *error = e.what();
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string("rack: ") + e.what();
  }
  return std::nullopt;
}

std::optional<RackFile> LoadRackFile(const std::string& path, std::string* error) {
  std::string text;
  std::string problem;
  if (!ReadRackText(path, text, problem)) {
    if (error) *error = "rack file " + path + ": " + problem;
    return std::nullopt;
  }
  auto file = ParseRackFile(text, error);
  if (!file && error) *error = "rack file " + path + ": " + *error;
  return file;
}

}  // namespace sim
