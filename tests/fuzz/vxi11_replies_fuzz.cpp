// The vxi11 backend's reply decoding: the board driver's routines through backend vxi11 to a
// stand-in gateway on 127.0.0.1 whose every answer comes from the input: an accepted reply
// with the VXI-11 error, link id, sizes, reasons, status byte and data of any length (or a
// length that lies), a refused or unknown call, bytes that are no result, or the connection
// closed. Buffers are on the heap at exactly the size each routine is given, and the bus trace
// is on. A claimed length is decoded (by libtirpc) into an allocation of that size before the
// bytes are read: up to 4 GiB for one reply, which is why this target may allocate that much.
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fake_gateway.h"
#include "fuzz_input.h"
#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"

namespace {

using kxfuzz::FuzzInput;
using kxfuzz::PutWord;

// The input being run; the gateway's thread reads its answers from it too.
std::mutex gMutex;
FuzzInput* gIn = nullptr;

constexpr std::uint32_t kCreateLink = 10, kWrite = 11, kRead = 12, kReadStb = 13, kDocmd = 22;

void Opaque(FuzzInput& in, std::vector<std::uint8_t>& r) {
  const std::string data = in.bytes();
  // A length that lies: mostly a moderate one, since each claim of gigabytes costs the fuzzer
  // the allocation; sometimes any.
  const std::uint32_t lie = in.flag() ? in.u32() : in.u16();
  PutWord(r, in.flag() ? lie : static_cast<std::uint32_t>(data.size()));
  r.insert(r.end(), data.begin(), data.end());
  r.resize(r.size() + (4 - data.size() % 4) % 4);
}

// The result of an accepted call: the VXI-11 error, then what the procedure returns.
void Result(std::uint32_t proc, FuzzInput& in, std::vector<std::uint8_t>& r) {
  PutWord(r, in.flag() ? (in.flag() ? in.u32() : in.below(32)) : 0);
  switch (proc) {
    case kCreateLink:
      PutWord(r, in.u32());                                  // lid
      PutWord(r, in.u16());                                  // abortPort
      PutWord(r, in.flag() ? in.u32() : 1024);               // maxRecvSize
      break;
    case kWrite: PutWord(r, in.flag() ? in.u32() : in.byte()); break;
    case kRead:
      PutWord(r, in.byte() & 0x07);  // reason: REQCNT, CHR, END
      Opaque(in, r);
      break;
    case kReadStb: PutWord(r, in.flag() ? in.u32() : in.byte()); break;
    case kDocmd: Opaque(in, r); break;
    default: break;
  }
}

bool Answer(std::uint32_t proc, std::vector<std::uint8_t>& r) {
  std::lock_guard lock(gMutex);
  if (gIn == nullptr) return false;
  FuzzInput& in = *gIn;
  PutWord(r, 1);  // REPLY
  switch (in.below(16)) {
    case 15: return false;  // the gateway goes away
    case 14: {  // accepted, then bytes that are no result (a reply without a header would
                // only be skipped: the client then waits out its time limit for another)
      for (std::uint32_t w : {0u, 0u, 0u, 0u}) PutWord(r, w);
      const std::string junk = in.bytes(64);
      r.insert(r.end(), junk.begin(), junk.end());
      return true;
    }
    case 13:  // MSG_DENIED, RPC_MISMATCH 2..2
      for (std::uint32_t w : {1u, 0u, 2u, 2u}) PutWord(r, w);
      return true;
    case 12:  // accepted, PROC_UNAVAIL
      for (std::uint32_t w : {0u, 0u, 0u, 3u}) PutWord(r, w);
      return true;
    default:  // accepted, AUTH_NONE verifier, SUCCESS
      for (std::uint32_t w : {0u, 0u, 0u, 0u}) PutWord(r, w);
      Result(proc, in, r);
      return true;
  }
}

Addr4882_t Address(FuzzInput& in) {
  if (in.flag()) return 29;
  return static_cast<Addr4882_t>(in.below(31) | (in.flag() ? (0x60 + in.below(31)) << 8 : 0));
}

// One routine with its arguments read under the lock, run without it (the gateway answers).
void Step() {
  std::unique_lock lock(gMutex);
  FuzzInput& in = *gIn;
  const Addr4882_t address = Address(in);
  short result = 0;
  switch (in.below(7)) {
    case 0: {
      const std::string text = in.bytes();
      const int mode = in.pick<int>({GPIB_NLend, GPIB_DABend, GPIB_NULLend});
      auto buffer = std::make_unique<char[]>(text.size());
      std::copy(text.begin(), text.end(), buffer.get());
      lock.unlock();
      Send(0, address, buffer.get(), static_cast<long>(text.size()), mode);
      break;
    }
    case 1: {
      const long count = in.byte();
      const int termination = in.flag() ? static_cast<int>(GPIB_STOPend) : in.byte();
      auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(count));
      lock.unlock();
      Receive(0, address, buffer.get(), count, termination);
      break;
    }
    case 2: lock.unlock(); ReadStatusByte(0, address, &result); break;
    case 3: lock.unlock(); WaitSRQ(0, &result); break;
    case 4: lock.unlock(); DevClear(0, address); break;
    case 5: {
      const Addr4882_t candidates[] = {address, static_cast<Addr4882_t>(in.below(31)), GPIB_NOADDR};
      const int limit = 1 + static_cast<int>(in.below(3));
      auto found = std::make_unique<Addr4882_t[]>(static_cast<std::size_t>(limit));
      lock.unlock();
      FindLstn(0, candidates, found.get(), limit);
      break;
    }
    default: lock.unlock(); SendIFC(0); break;
  }
}

void UseTheGateway() {
  static kxfuzz::FakeGateway& gateway = *new kxfuzz::FakeGateway(Answer);
  setenv("GPIBDRV_BACKEND", "vxi11", 1);
  setenv("GPIBDRV_VXI11_HOST", ("127.0.0.1:" + std::to_string(gateway.port())).c_str(), 1);
  // No interrupt channel (the stand-in has none) and no waiting: every answer comes at once.
  setenv("GPIBDRV_VXI11_SRQ", "poll", 1);
  setenv("GPIBDRV_TIMEOUT_MS", "0", 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (UseTheGateway(), true);
  (void)ready;
  FuzzInput in(data, size);
  {
    std::lock_guard lock(gMutex);
    gIn = &in;
  }
  gpibdrv::simbus::Reset();
  gpibdrv::simbus::SetTraceSink([](std::string_view line) {
    if (line.empty()) __builtin_trap();
  });
  for (int step = 0; step < 16; ++step) {
    {
      std::lock_guard lock(gMutex);
      if (in.empty()) break;
    }
    Step();
  }
  std::lock_guard lock(gMutex);
  gIn = nullptr;
  return 0;
}
