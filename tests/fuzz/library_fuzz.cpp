// The library's reply decoders: every export, on a driver table whose outcomes come from the
// input. Each routine call takes a control byte (bit 7: the call fails, with iberr and a count
// that need not be a byte count); a read gets reply bytes of any length up to what it asked
// for, and a count that may disagree with what arrived; SRQ states and status bytes are the
// input's too. A fake tick of 700 ms a reading bounds every completion check.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "gpib.h"
#include "gpib_driver.h"
#include "library_calls.h"

namespace {

using kxfuzz::FuzzInput;

constexpr int kErr = 0x8000;
constexpr int kTimo = 0x4000;
constexpr int kCmpl = 0x0100;

FuzzInput* gIn = nullptr;
int gSta = 0;
int gErr = 0;
int gCnt = 0;
long gCntl = 0;
std::uint32_t gTick = 0;

void SetCount(long count) {
  gCntl = count;
  gCnt = static_cast<int>(count);
}

// The outcome of one routine; false when it fails.
bool Begin() {
  const std::uint8_t control = gIn->byte();
  SetCount(0);
  if ((control & 0x80) == 0) {
    gSta = kCmpl;
    gErr = 0;
    return true;
  }
  gSta = kErr | ((control & 0x40) != 0 ? kTimo : 0);
  gErr = gIn->byte();
  SetCount(gIn->i32());
  return false;
}

void Send(int, std::uint16_t, const void* buffer, long count, int) {
  // The library sends a command text of its own send buffer: at most 255 bytes, no zero byte.
  if (count < 0 || count > 255 || std::memchr(buffer, '\0', static_cast<std::size_t>(count)) != nullptr) {
    __builtin_trap();
  }
  if (Begin()) SetCount(count);
}

void Receive(int, std::uint16_t, void* buffer, long count, int) {
  if (count < 0 || count > 256) __builtin_trap();
  const bool ok = Begin();
  const std::size_t n = std::min<std::size_t>(gIn->byte(), static_cast<std::size_t>(count));
  const std::string reply = gIn->take(n);
  std::memcpy(buffer, reply.data(), reply.size());
  if (ok) SetCount(gIn->flag() ? static_cast<long>(reply.size()) : gIn->i32());
}

void ReadStatusByte(int, std::uint16_t, short* result) {
  if (Begin()) *result = static_cast<short>(gIn->byte(0x40) | (gIn->flag() ? 0xFF00 : 0));
}

void WaitSrq(int, short* result) {
  if (Begin()) *result = static_cast<short>(gIn->byte(1));
}

std::uint32_t Tick() { return gTick += 700; }

const kx81::DriverTable kTable = {Send, Receive, ReadStatusByte, WaitSrq, &gSta, &gErr, &gCnt, &gCntl};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  gIn = &in;
  kx81::hooks::SetDriverTable(&kTable);
  kx81::hooks::SetTickSource(Tick);
  kx81::SetAddress(0, 29);
  // At most 64 calls an input: a long input is many replies, not many calls.
  for (int call = 0; call < 64 && !in.empty(); ++call) kxfuzz::CallExport(in.below(kxfuzz::ExportCount()), in);
  return 0;
}
