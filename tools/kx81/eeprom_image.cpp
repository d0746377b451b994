#include "eeprom_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output.h"
#include "return_code.h"
#include "sha256.h"

namespace kx81tool {
namespace {

constexpr const char* kFormat = "kx81 eeprom image";
constexpr int kVersion = 1;
constexpr std::size_t kBytesPerLine = 32;

std::string HexLine(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string line;
  for (std::size_t i = at; i < std::min(at + kBytesPerLine, bytes.size()); ++i) {
    line += kDigits[bytes[i] >> 4];
    line += kDigits[bytes[i] & 0xF];
  }
  return line;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::uint8_t> BytesOf(const nlohmann::json& data, const std::string& source) {
  const auto damaged = [&source](const std::string& why) { return UsageError(source + " is not a usable EEPROM image: " + why); };
  if (!data.is_array()) throw damaged("\"data\" is not a list of hexadecimal lines");
  std::vector<std::uint8_t> bytes;
  for (std::size_t n = 0; n < data.size(); ++n) {
    if (!data[n].is_string()) throw damaged("data line " + std::to_string(n) + " is not text");
    const std::string& line = data[n].get_ref<const std::string&>();
    if (line.size() % 2 != 0) throw damaged("data line " + std::to_string(n) + " has an odd number of digits");
    for (std::size_t i = 0; i < line.size(); i += 2) {
      const int high = HexDigit(line[i]), low = HexDigit(line[i + 1]);
      if (high < 0 || low < 0) throw damaged("data line " + std::to_string(n) + " holds a character that is no hexadecimal digit");
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
  }
  return bytes;
}

CardIdentity CardOf(const nlohmann::json& card) {
  CardIdentity c;
  c.slot = card.at("slot").get<int>();
  c.model = card.at("model").get<std::string>();
  c.serial = card.at("serial").get<std::string>();
  c.commandSet = card.at("commandSet").get<int>();
  c.digitizer = card.value("digitizer", -1);
  c.firmware = card.value("firmware", std::string());
  return c;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the temporary file beside path, writes and syncs it.
std::string WriteTemporary(const std::string& path, const std::string& text) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) throw Failure("cannot create a file beside " + path + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private; give it the mode an ordinary new file gets.
  const mode_t mask = umask(0);
  umask(mask);
  const bool ok = done == text.size() && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
  const int savedErrno = errno;
  if (close(fd) != 0 || !ok) {
    unlink(temp.c_str());
    throw Failure("writing " + path + " failed: " + std::strerror(ok ? errno : savedErrno));
  }
  return temp;
}

// Moves the finished file into place: link() refuses an existing name, rename() replaces it.
void PutInPlace(const std::string& temp, const std::string& path, bool noClobber) {
  const int rc = noClobber ? link(temp.c_str(), path.c_str()) : rename(temp.c_str(), path.c_str());
  const int savedErrno = errno;
  unlink(temp.c_str());
  if (rc != 0 && savedErrno == EEXIST) throw Failure(path + " exists already; nothing was overwritten");
  if (rc != 0) throw Failure("cannot create " + path + ": " + std::strerror(savedErrno));
}

}  // namespace

bool SameCard(const CardIdentity& a, const CardIdentity& b) {
  return a.model == b.model && a.serial == b.serial && a.commandSet == b.commandSet;
}

std::string CardText(const CardIdentity& card) {
  return (card.model.empty() ? "(no model)" : card.model) + " " + (card.serial.empty() ? "(no serial)" : card.serial) +
         " (command set " + std::to_string(card.commandSet) + ")";
}

nlohmann::json ToJson(const EepromImage& image) {
  nlohmann::json data = nlohmann::json::array();
  for (std::size_t at = 0; at < image.bytes.size(); at += kBytesPerLine) data.push_back(HexLine(image.bytes, at));
  return {{"format", kFormat},
          {"version", kVersion},
          {"card", ToJson(image.card)},
          {"time", image.time},
          {"size", image.bytes.size()},
          {"sha256", Sha256Hex(image.bytes)},
          {"data", data}};
}

EepromImage ImageFromText(const std::string& text, const std::string& source) {
  const auto damaged = [&source](const std::string& why) { return UsageError(source + " is not a usable EEPROM image: " + why); };
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw damaged("it is not valid JSON");
  if (!doc.is_object() || doc.value("format", std::string()) != kFormat) throw damaged("it is no kx81 EEPROM image");
  if (doc.value("version", 0) != kVersion) throw damaged("image version " + doc.value("version", nlohmann::json()).dump() + " is not 1");
  EepromImage image;
  try {
    image.card = CardOf(doc.at("card"));
    image.time = doc.value("time", std::string());
    image.bytes = BytesOf(doc.at("data"), source);
    if (doc.at("size").get<long>() != kEepromSize || image.bytes.size() != static_cast<std::size_t>(kEepromSize)) {
      throw damaged("it holds " + std::to_string(image.bytes.size()) + " bytes (size " + doc.at("size").dump() +
                    "), not the card's " + std::to_string(kEepromSize));
    }
    if (doc.at("sha256").get<std::string>() != Sha256Hex(image.bytes)) {
      throw damaged("its SHA-256 does not match its bytes (the file was changed or damaged)");
    }
  } catch (const nlohmann::json::exception& e) {
    throw damaged(std::string("a field is missing or of the wrong type (") + e.what() + ")");
  }
  return image;
}

EepromImage LoadImageFile(const std::string& path) { return ImageFromText(ReadWholeFile(path), path); }

void StoreImageFile(const std::string& path, const EepromImage& image, bool noClobber) {
  const std::string text = ToJson(image).dump(1) + "\n";
  PutInPlace(WriteTemporary(path, text), path, noClobber);
  // Read back what the file system now holds under that name.
  EepromImage back;
  try {
    back = LoadImageFile(path);
  } catch (const UsageError& e) {
    throw Failure(std::string("the file written does not read back: ") + e.what());
  }
  if (back.bytes != image.bytes) throw Failure(path + " does not read back as the bytes written");
}

}  // namespace kx81tool
