#include "eeprom_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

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

UsageError Damaged(const std::string& source, const std::string& why) {
  return UsageError(source + " is not a usable EEPROM image: " + why);
}

std::vector<std::uint8_t> BytesOf(const nlohmann::json& data, const std::string& source) {
  const auto damaged = [&source](const std::string& why) { return Damaged(source, why); };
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

// A field of the image that must be there with the given JSON type; a damaged file otherwise.
const nlohmann::json& Field(const nlohmann::json& object, const char* name, nlohmann::json::value_t type,
                            const char* typeText, const std::string& source) {
  const auto found = object.find(name);
  const bool integerWanted = type == nlohmann::json::value_t::number_integer;
  if (found == object.end()) throw Damaged(source, "field \"" + std::string(name) + "\" is missing");
  if (integerWanted ? !found->is_number_integer() : found->type() != type) {
    throw Damaged(source, "field \"" + std::string(name) + "\" is not " + typeText);
  }
  return *found;
}

int IntegerField(const nlohmann::json& object, const char* name, const std::string& source) {
  const nlohmann::json& field = Field(object, name, nlohmann::json::value_t::number_integer, "a whole number", source);
  if (field.is_number_unsigned() ? field.get<std::uint64_t>() > 0x7FFFFFFFu
                                 : field.get<std::int64_t>() < -0x7FFFFFFF || field.get<std::int64_t>() > 0x7FFFFFFF) {
    throw Damaged(source, "field \"" + std::string(name) + "\" is out of range");
  }
  return field.get<int>();
}

std::string TextField(const nlohmann::json& object, const char* name, const std::string& source) {
  return Field(object, name, nlohmann::json::value_t::string, "a text", source).get<std::string>();
}

CardIdentity CardOf(const nlohmann::json& card, const std::string& source) {
  if (!card.is_object()) throw Damaged(source, "field \"card\" is not an object");
  CardIdentity c;
  c.slot = IntegerField(card, "slot", source);
  c.model = TextField(card, "model", source);
  c.serial = TextField(card, "serial", source);
  c.commandSet = IntegerField(card, "commandSet", source);
  c.digitizer = card.contains("digitizer") ? IntegerField(card, "digitizer", source) : -1;
  c.firmware = card.contains("firmware") ? TextField(card, "firmware", source) : std::string();
  return c;
}

// An image is a few kilobytes; reading is bounded so that a device (/dev/zero) or a huge file
// named by mistake is refused instead of filling memory.
constexpr std::size_t kMaxImageFileBytes = 1 << 20;

std::string ReadWholeFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) throw UsageError("cannot read " + path + ": " + ec.message());
  if (std::filesystem::is_directory(status)) throw UsageError("cannot read " + path + ": it is a folder, not an image file");
  if (!std::filesystem::is_regular_file(status)) throw UsageError("cannot read " + path + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
  std::string text(kMaxImageFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxImageFileBytes) throw Damaged(path, "it is larger than 1 MiB");
  return text;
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
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw Damaged(source, "it is not valid JSON");
  const auto format = doc.is_object() ? doc.find("format") : doc.end();
  if (!doc.is_object() || format == doc.end() || *format != kFormat) throw Damaged(source, "it is no kx81 EEPROM image");
  const auto version = doc.find("version");
  if (version == doc.end() || *version != kVersion) {
    throw Damaged(source, "image version " + (version == doc.end() ? std::string("(none)") : version->dump()) + " is not 1");
  }
  EepromImage image;
  image.card = CardOf(Field(doc, "card", nlohmann::json::value_t::object, "an object", source), source);
  image.time = doc.contains("time") ? TextField(doc, "time", source) : std::string();
  image.bytes = BytesOf(Field(doc, "data", nlohmann::json::value_t::array, "a list of hexadecimal lines", source), source);
  const int size = IntegerField(doc, "size", source);
  if (size != kEepromSize || image.bytes.size() != static_cast<std::size_t>(kEepromSize)) {
    throw Damaged(source, "it holds " + std::to_string(image.bytes.size()) + " bytes (size " + std::to_string(size) +
                              "), not the card's " + std::to_string(kEepromSize));
  }
  std::string digest = TextField(doc, "sha256", source);
  std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
  if (digest != Sha256Hex(image.bytes)) throw Damaged(source, "its SHA-256 does not match its bytes (the file was changed or damaged)");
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
