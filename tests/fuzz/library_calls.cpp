#include "library_calls.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "kx81cal.h"

namespace kxfuzz {
namespace {

// Most calls on a channel the header accepts, to get past the argument checks; some on any.
std::int16_t Channel(FuzzInput& in) {
  return in.flag() ? static_cast<std::int16_t>(in.u16() % (KX81_MAX_CHANNEL + 1)) : in.i16();
}

// A text read writes only on success, and then a zero byte within the documented size.
void ReadText(std::int32_t (*read)(char*), std::size_t size) {
  auto buffer = std::make_unique<char[]>(size);
  if (read(buffer.get()) == KX81_OK && std::memchr(buffer.get(), '\0', size) == nullptr) __builtin_trap();
}

template <typename T>
void ReadOne(std::int32_t (*read)(std::int16_t, T*), FuzzInput& in) {
  auto value = std::make_unique<T>();
  read(Channel(in), value.get());
}

template <typename T>
void ReadEe(std::int32_t (*read)(std::int16_t, std::int16_t, T*), FuzzInput& in) {
  auto value = std::make_unique<T>();
  const std::int16_t channel = Channel(in);
  read(channel, in.i16(), value.get());
}

void Write(std::int32_t (*write)(std::int16_t, std::int16_t), FuzzInput& in) {
  const std::int16_t channel = Channel(in);
  write(channel, in.i16());
}

constexpr std::size_t kLargestBlock = 4096;

void Block(std::int32_t (*transfer)(std::int16_t, std::int16_t, unsigned char*, const char*), FuzzInput& in) {
  const std::int16_t channel = Channel(in);
  const std::int16_t address = in.i16();
  const std::string text = in.bytes(24);
  auto format = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(format.get(), text.c_str(), text.size() + 1);
  const std::size_t size = BlockSize(format.get());
  if (size > kLargestBlock) return;
  auto buffer = std::make_unique<unsigned char[]>(size);
  for (std::size_t i = 0; i < size; ++i) buffer[i] = in.byte();
  transfer(channel, address, buffer.get(), format.get());
}

using Export = void (*)(FuzzInput&);

const std::array<Export, 47> kExports = {
    [](FuzzInput& in) { const std::int16_t board = in.i16(); KX81SETADDRESS(board, in.i16()); },
    [](FuzzInput& in) { WEP(in.i16()); },
    [](FuzzInput&) { KX81DOAZRO(); },
    [](FuzzInput&) { KX81RESETCAL(); },
    [](FuzzInput&) { ReadText(KX81RDSERIALNUMBER, 9); },
    [](FuzzInput&) { ReadText(KX81RDSYSID, 13); },
    [](FuzzInput&) {
      auto config = std::make_unique<std::int16_t[]>(16);
      KX81RDSYSCONFIG(config.get());
    },
    [](FuzzInput& in) {
      // Sizes past the limits too: those must be refused before anything is written.
      const std::int16_t count = in.flag() ? static_cast<std::int16_t>(in.byte() % 130) : in.i16();
      auto samples = std::make_unique<std::int16_t[]>(count > 0 ? static_cast<std::size_t>(count) : 1);
      KX81RDDATA(samples.get(), count);
    },
    [](FuzzInput& in) { KX81SELECTOPMODES(in.i16()); },
    [](FuzzInput& in) { KX81SELECTCHANNEL(in.i16()); },
    [](FuzzInput& in) { KX81SETCALMODE(in.i16()); },
    [](FuzzInput& in) { KX81SETFILTER(in.i32()); },
    [](FuzzInput& in) { const float gain = in.f32(); KX81SETGAIN(gain, in.i16()); },
    [](FuzzInput& in) { KX81SETIEXC(in.i16()); },
    [](FuzzInput& in) { KX81SETVEXC(in.i16()); },
    [](FuzzInput& in) { KX81DOTESTABAL(Channel(in)); },
    [](FuzzInput& in) { KX81DOTESTAZRO(Channel(in)); },
    [](FuzzInput& in) { Write(KX81LDHWCAL, in); },
    [](FuzzInput& in) { ReadOne(KX81RDADCBITS, in); },
    [](FuzzInput& in) { ReadOne(KX81RDCCADCBITS, in); },
    [](FuzzInput& in) { ReadOne(KX81RDCMDSTATUS, in); },
    [](FuzzInput& in) {
      auto value = std::make_unique<std::int16_t>();
      const std::int16_t channel = Channel(in);
      KX81RDDAC(channel, in.i16(), value.get());
    },
    [](FuzzInput& in) { ReadOne(KX81RDDEBUGMODE, in); },
    [](FuzzInput& in) { ReadOne(KX81RDCOMMANDSET, in); },
    [](FuzzInput& in) { ReadOne(KX81RDDIGTYPE, in); },
    [](FuzzInput& in) {
      auto text = std::make_unique<char[]>(9);
      if (KX81RDFWREV(Channel(in), text.get()) == KX81_OK && std::memchr(text.get(), '\0', 9) == nullptr) {
        __builtin_trap();
      }
    },
    [](FuzzInput& in) { ReadOne(KX81RDSYSMODE, in); },
    [](FuzzInput& in) { ReadOne(KX81RDSYSMODE2, in); },
    [](FuzzInput& in) { ReadOne(KX81RDUNCALMAP, in); },
    [](FuzzInput& in) { Write(KX81SELDEBUGMODE, in); },
    [](FuzzInput& in) { Write(KX81SELFECODE, in); },
    [](FuzzInput& in) { Write(KX81SELFILTBYCODE, in); },
    [](FuzzInput& in) { Write(KX81SELGAINBYCODE, in); },
    [](FuzzInput& in) { Write(KX81SELIEXCBYCODE, in); },
    [](FuzzInput& in) { Write(KX81SELSYSMODE, in); },
    [](FuzzInput& in) { Write(KX81SELSYSMODE2, in); },
    [](FuzzInput& in) { Write(KX81SELVCALATTNSTATE, in); },
    [](FuzzInput& in) { Write(KX81SELVEXCBYCODE, in); },
    [](FuzzInput& in) {
      const std::int16_t channel = Channel(in);
      const std::int16_t type = in.i16();
      KX81WRDAC(channel, type, in.i16());
    },
    [](FuzzInput& in) { ReadEe(KX81RDEEBYTE, in); },
    [](FuzzInput& in) { ReadEe(KX81RDEEWORD, in); },
    [](FuzzInput& in) { ReadEe(KX81RDEEDWORD, in); },
    [](FuzzInput& in) { const std::int16_t channel = Channel(in); const std::int16_t a = in.i16(); KX81WREEBYTE(channel, a, in.u16()); },
    [](FuzzInput& in) { const std::int16_t channel = Channel(in); const std::int16_t a = in.i16(); KX81WREEWORD(channel, a, in.u16()); },
    [](FuzzInput& in) { const std::int16_t channel = Channel(in); const std::int16_t a = in.i16(); KX81WREEDWORD(channel, a, in.u32()); },
    [](FuzzInput& in) { Block(KX81RDEEBLOCK, in); },
    [](FuzzInput& in) { Block(KX81WREEBLOCK, in); },
};

std::size_t LetterSize(char c) {
  switch (c) {
    case 'b': case 'B': case 'c': case 'C': return 1;
    case 'i': case 'I': return 2;
    case 'l': case 'L': case 'f': case 'F': return 4;
    default: return 0;
  }
}

}  // namespace

std::size_t ExportCount() { return kExports.size(); }

void CallExport(std::size_t index, FuzzInput& in) { kExports.at(index)(in); }

std::size_t BlockSize(const char* p) {
  std::size_t total = 0;
  while (*p == ' ') ++p;
  while (*p != '\0') {
    std::uint16_t count = 0;
    for (; *p >= '0' && *p <= '9'; ++p) count = static_cast<std::uint16_t>(count * 10 + (*p - '0'));
    while (*p == ' ') ++p;
    const std::size_t size = LetterSize(*p);
    if (size == 0) break;
    total += (count == 0 ? 1 : count) * size;
    ++p;
    while (*p == ' ') ++p;
  }
  return total;
}

}  // namespace kxfuzz
