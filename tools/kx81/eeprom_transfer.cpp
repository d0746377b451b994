#include "eeprom_transfer.h"

#include "eeprom_image.h"
#include "kx81cal.h"
#include "output.h"
#include "return_code.h"

namespace kx81tool {
namespace {

std::int32_t ReadByte(int slot, int address, unsigned& value) {
  std::uint16_t v = 0;
  const std::int32_t code = kx81RdEeByte(static_cast<std::int16_t>(slot), static_cast<std::int16_t>(address), &v);
  value = v & 0xFFu;  // the library widens the byte with its sign
  return code;
}

std::optional<unsigned> ReadBack(int slot, int address) {
  unsigned value = 0;
  if (ReadByte(slot, address, value) != 0) return std::nullopt;
  return value;
}

nlohmann::json ToJson(const ByteState& b) {
  return {{"address", b.address}, {"wanted", b.wanted}, {"before", b.before},
          {"now", b.now ? nlohmann::json(*b.now) : nlohmann::json()}};
}

}  // namespace

std::vector<std::uint8_t> ReadEeprom(int slot, const std::function<void(std::size_t)>& progress) {
  std::vector<std::uint8_t> bytes(kEepromSize);
  for (int address = 0; address < kEepromSize; ++address) {
    unsigned value = 0;
    Check(ReadByte(slot, address, value), "reading EEPROM address " + HexAddress(address) + " of slot " + std::to_string(slot));
    bytes[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value);
    progress(static_cast<std::size_t>(address + 1));
  }
  return bytes;
}

std::vector<int> Differences(const std::vector<std::uint8_t>& card, const std::vector<std::uint8_t>& image) {
  std::vector<int> differing;
  for (std::size_t i = 0; i < card.size() && i < image.size(); ++i) {
    if (card[i] != image[i]) differing.push_back(static_cast<int>(i));
  }
  return differing;
}

std::string AddressRanges(const std::vector<int>& addresses) {
  std::string text;
  for (std::size_t i = 0; i < addresses.size();) {
    std::size_t j = i;
    while (j + 1 < addresses.size() && addresses[j + 1] == addresses[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + HexAddress(addresses[i]) + (j > i ? "-" + HexAddress(addresses[j]) : "");
    i = j + 1;
  }
  return text;
}

RestoreOutcome RestoreBytes(int slot, const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& image,
                            const std::vector<int>& differing, const std::function<bool(std::size_t)>& goOn) {
  RestoreOutcome outcome;
  std::vector<int> written;
  for (std::size_t i = 0; i < differing.size(); ++i) {
    if (!goOn(i)) {
      outcome.interrupted = true;
      outcome.notWritten.assign(differing.begin() + static_cast<std::ptrdiff_t>(i), differing.end());
      break;
    }
    const int a = differing[i];
    const std::int32_t code = kx81WrEeByte(static_cast<std::int16_t>(slot), static_cast<std::int16_t>(a), image[static_cast<std::size_t>(a)]);
    if (code != 0) {
      outcome.failure = code;
      outcome.failedAt = ByteState{a, image[static_cast<std::size_t>(a)], before[static_cast<std::size_t>(a)], ReadBack(slot, a)};
      outcome.notWritten.assign(differing.begin() + static_cast<std::ptrdiff_t>(i) + 1, differing.end());
      break;
    }
    written.push_back(a);
  }
  // Only what reads back equal counts as stored.
  for (int a : written) {
    const auto index = static_cast<std::size_t>(a);
    const std::optional<unsigned> now = ReadBack(slot, a);
    if (now && *now == image[index]) {
      outcome.stored.push_back(a);
    } else {
      outcome.mismatches.push_back({a, image[index], before[index], now});
    }
  }
  return outcome;
}

nlohmann::json ToJson(const RestoreOutcome& o) {
  nlohmann::json mismatches = nlohmann::json::array();
  for (const ByteState& b : o.mismatches) mismatches.push_back(ToJson(b));
  return {{"stored", o.stored},
          {"mismatches", mismatches},
          {"failedAt", o.failedAt ? ToJson(*o.failedAt) : nlohmann::json()},
          {"failure", o.failure},
          {"notWritten", o.notWritten},
          {"interrupted", o.interrupted},
          {"complete", o.complete()}};
}

}  // namespace kx81tool
