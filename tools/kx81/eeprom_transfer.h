// Moving whole EEPROM images between a card and memory, one byte per transaction, so every
// failure names its address: the read of an image, the restore that writes only the bytes that
// differ and then reads each of them back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kx81tool {

/// Reads all kEepromSize bytes of the slot's EEPROM; progress(n) after each byte. A Failure
/// names the address that could not be read.
std::vector<std::uint8_t> ReadEeprom(int slot, const std::function<void(std::size_t)>& progress);

/// The addresses whose bytes differ, ascending.
std::vector<int> Differences(const std::vector<std::uint8_t>& card, const std::vector<std::uint8_t>& image);

/// "0x0010-0x001f, 0x0040" for a sorted list of addresses.
std::string AddressRanges(const std::vector<int>& addresses);

struct ByteState {
  int address = 0;
  unsigned wanted = 0;          // the image's byte
  unsigned before = 0;          // the card's byte before the restore
  std::optional<unsigned> now;  // what it reads back as; none when the read failed
};

struct RestoreOutcome {
  std::vector<int> stored;             // written and read back equal
  std::vector<ByteState> mismatches;   // written, but read back otherwise (or not at all)
  std::optional<ByteState> failedAt;   // the write that failed, and what the byte holds now
  std::int32_t failure = 0;            // that write's return code
  std::vector<int> notWritten;         // differing bytes after the failure or interrupt, never sent
  bool interrupted = false;
  bool complete() const { return !failedAt && !interrupted && mismatches.empty(); }
};

/// Writes image[a] for each address a in differing (in order), stopping at the first write
/// that fails or when goOn(bytes written) says so; then reads back every byte written and the
/// one that failed.
RestoreOutcome RestoreBytes(int slot, const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& image,
                            const std::vector<int>& differing, const std::function<bool(std::size_t)>& goOn);

nlohmann::json ToJson(const RestoreOutcome& outcome);

}  // namespace kx81tool
