// EEPROM block transfers. A format is a list of items "[count] letter", spaces allowed before
// the first item, between count and letter and after each item. Integers travel most
// significant byte first; a float travels as its bytes in memory order; each "c" byte makes
// its section (since the start or the previous "c") sum to 0 modulo 256.
#include <cstring>

#include "eeprom.h"
#include "return_code.h"

namespace kx81 {
namespace {

enum class Layout : std::uint8_t { Byte, Checksum, Int16, Int32, Float };

struct Letter {
  char letter;
  Layout layout;
  Element element;
};

constexpr Letter kLetters[] = {
    {'b', Layout::Byte, Element::Byte},   {'c', Layout::Checksum, Element::Byte},
    {'i', Layout::Int16, Element::Word},  {'l', Layout::Int32, Element::DWord},
    {'f', Layout::Float, Element::DWord},
};

const Letter* FindLetter(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const Letter& l : kLetters) {
    if (l.letter == c) return &l;
  }
  return nullptr;
}

void SkipSpaces(const char*& p) {
  while (*p == ' ') ++p;
}

// Reads "[count] " at p; a missing count or 0 means 1. The count is 16 bits wide, as the
// instrument's own tools take it.
std::uint16_t TakeCount(const char*& p) {
  std::uint16_t count = 0;
  for (; *p >= '0' && *p <= '9'; ++p) count = static_cast<std::uint16_t>(count * 10 + (*p - '0'));
  SkipSpaces(p);
  return count == 0 ? 1 : count;
}

std::uint32_t BigEndian(const unsigned char* b, int size) {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i) v = (v << 8) | b[i];
  return v;
}

// Places one element read from the EEPROM (raw reply bytes) into the caller's buffer.
void Unpack(Layout layout, const std::uint8_t raw[4], unsigned char* out) {
  if (layout == Layout::Int16) {
    const auto v = static_cast<std::uint16_t>(BigEndian(raw, 2));
    std::memcpy(out, &v, sizeof v);
  } else if (layout == Layout::Int32) {
    const std::uint32_t v = BigEndian(raw, 4);
    std::memcpy(out, &v, sizeof v);
  } else {
    std::memcpy(out, raw, layout == Layout::Float ? 4 : 1);
  }
}

// The value an element sends, taken from the caller's buffer.
std::uint32_t Pack(Layout layout, const unsigned char* in) {
  if (layout == Layout::Int16) {
    std::uint16_t v = 0;
    std::memcpy(&v, in, sizeof v);
    return v;
  }
  if (layout == Layout::Int32) {
    std::uint32_t v = 0;
    std::memcpy(&v, in, sizeof v);
    return v;
  }
  return BigEndian(in, layout == Layout::Float ? 4 : 1);
}

// Runs the format, calling transfer(letter, address, buffer position) for every element;
// ends at the first non-zero code, or with 16 at a letter outside the table.
template <typename Transfer>
std::int32_t RunFormat(std::uint16_t iAddress, unsigned char* pBuf, const char* pFormat, Transfer transfer) {
  const char* p = pFormat;
  SkipSpaces(p);
  while (*p != '\0') {
    const std::uint16_t nCount = TakeCount(p);
    const Letter* letter = FindLetter(*p);
    if (letter == nullptr) return FormatReturnCode(KX81_BAD_FORMAT, 0, 0);
    const int size = ElementSize(letter->element);
    for (std::uint16_t k = 0; k < nCount; ++k) {
      const std::int32_t code = transfer(*letter, iAddress, pBuf);
      if (code != 0) return code;
      pBuf += size;
      iAddress = static_cast<std::uint16_t>(iAddress + size);
    }
    ++p;
    SkipSpaces(p);
  }
  return 0;
}

}  // namespace

std::int32_t ReadBlock(std::int16_t iChannel, std::uint16_t iAddress, unsigned char* pBuf, const char* pFormat) {
  return RunFormat(iAddress, pBuf, pFormat, [iChannel](const Letter& l, std::uint16_t address, unsigned char* out) {
    std::uint8_t raw[4] = {};
    const std::int32_t code = ReadElement(iChannel, address, l.element, raw);
    if (code == 0) Unpack(l.layout, raw, out);
    return code;
  });
}

std::int32_t WriteBlock(std::int16_t iChannel, std::uint16_t iAddress, unsigned char* pBuf, const char* pFormat) {
  std::uint16_t iSum = 0;
  auto transfer = [iChannel, &iSum](const Letter& l, std::uint16_t address, unsigned char* in) {
    const int size = ElementSize(l.element);
    // The checksum replaces the caller's byte before it is sent.
    if (l.layout == Layout::Checksum) *in = static_cast<unsigned char>(-iSum & 0xff);
    const std::int32_t code = WriteElement(iChannel, address, l.element, Pack(l.layout, in));
    if (code != 0) return code;
    if (l.layout == Layout::Checksum) {
      iSum = 0;
    } else {
      for (int i = 0; i < size; ++i) iSum = static_cast<std::uint16_t>(iSum + in[i]);
    }
    return code;
  };
  return RunFormat(iAddress, pBuf, pFormat, transfer);
}

}  // namespace kx81
