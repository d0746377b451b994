// A card's calibration EEPROM as a file: the whole image, the card it came from, when it was
// read, and a SHA-256 of the bytes. A file that is not exactly such an image is refused before
// anything reaches a card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "card.h"

namespace kx81tool {

/// The cards' calibration EEPROM: 2 KiB, addresses 0x000..0x7FF.
inline constexpr int kEepromSize = 2048;

struct EepromImage {
  CardIdentity card;
  std::string time;  // ISO 8601 UTC, when the image was read
  std::vector<std::uint8_t> bytes;
};

nlohmann::json ToJson(const EepromImage& image);
/// Parses and checks an image file's text (JSON, format, size, digits, digest); a UsageError
/// naming source and what is wrong otherwise.
EepromImage ImageFromText(const std::string& text, const std::string& source);
EepromImage LoadImageFile(const std::string& path);

/// Writes the image to path through a temporary file in the same folder (renamed into place
/// only once complete and synced), then reads the file back and compares; a Failure if any
/// step fails, and then path is untouched. With noClobber an existing path is refused.
void StoreImageFile(const std::string& path, const EepromImage& image, bool noClobber);

/// Whether the image came from this card: model, serial number and command set.
bool SameCard(const CardIdentity& a, const CardIdentity& b);
/// "8110-A K1100415 (command set 2)".
std::string CardText(const CardIdentity& card);

}  // namespace kx81tool
