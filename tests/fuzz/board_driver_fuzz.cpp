// The board driver's C routines and Dll entries with the bus trace on: boards, addresses,
// buffers, counts, end modes, terminations, listener lists and null pointers from the input,
// on the simulated rack, with injected failures and a board that loses controller-in-charge.
// Where the stand-in libgpib is built, inputs also go through the linux-gpib backend with
// outcomes (status, error, a count that need not be a byte count) that the input chooses.
// Every buffer is on the heap at exactly the size the call is given.
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"

namespace {

using kxfuzz::FuzzInput;
namespace simbus = gpibdrv::simbus;

// The stand-in's controls, bound once the driver has loaded it.
struct FakeLibgpib {
  void (*clear)() = nullptr;
  void (*setOutcome)(int, int, long) = nullptr;
  void (*setReply)(const char*) = nullptr;
};
FakeLibgpib gFake;

int Board(FuzzInput& in) { return in.flag() ? 0 : in.byte() % 20 - 2; }
Addr4882_t Address(FuzzInput& in) { return in.flag() ? Addr4882_t{29} : in.u16(); }

struct Outcome {
  std::int16_t sta = 0, err = 0;
  std::int32_t cnt = 0;
};

void DoSend(FuzzInput& in, bool dll) {
  const int board = Board(in);
  const Addr4882_t address = Address(in);
  const std::string text = in.bytes();
  auto buffer = std::make_unique<char[]>(text.size());
  std::copy(text.begin(), text.end(), buffer.get());
  const long count = in.flag() ? static_cast<long>(text.size()) : -static_cast<long>(in.byte());
  const int mode = in.flag() ? static_cast<int>(GPIB_NLend) : in.i16();
  Outcome o;
  if (dll) {
    DllSend(board, address, buffer.get(), count, mode, &o.sta, &o.err, in.flag() ? &o.cnt : nullptr);
  } else {
    Send(board, address, buffer.get(), count, mode);
  }
}

void DoReceive(FuzzInput& in, bool dll) {
  const int board = Board(in);
  const Addr4882_t address = Address(in);
  const long count = in.flag() ? static_cast<long>(in.byte()) : static_cast<long>(in.i16());
  auto buffer = count > 0 ? std::make_unique<char[]>(static_cast<std::size_t>(count)) : nullptr;
  const int termination = in.flag() ? static_cast<int>(GPIB_STOPend) : in.i16();
  Outcome o;
  if (dll) {
    DllReceive(board, address, buffer.get(), count, termination, &o.sta, &o.err, &o.cnt);
  } else {
    Receive(board, address, buffer.get(), count, termination);
  }
}

void DoFindLstn(FuzzInput& in, bool dll) {
  const int board = Board(in);
  std::vector<Addr4882_t> candidates(in.below(6));
  for (Addr4882_t& a : candidates) a = in.flag() ? static_cast<Addr4882_t>(in.below(32)) : in.u16();
  candidates.push_back(GPIB_NOADDR);
  const int limit = in.flag() ? static_cast<int>(in.below(8)) : in.i16();
  // The stand-in always writes a first entry; the simulated bus must take a limit of 0 as is.
  const std::size_t entries = limit > 0 ? static_cast<std::size_t>(limit) : (gFake.clear ? 1 : 0);
  auto found = std::make_unique<Addr4882_t[]>(entries);
  Outcome o;
  if (dll) {
    DllFindLstn(board, candidates.data(), found.get(), limit, &o.sta, nullptr, &o.cnt);
  } else {
    FindLstn(board, candidates.data(), found.get(), limit);
  }
}

void DoShort(FuzzInput& in, bool dll) {
  const int board = Board(in);
  auto result = in.flag() ? std::make_unique<short>() : nullptr;
  Outcome o;
  if (in.flag()) {
    const Addr4882_t address = Address(in);
    dll ? DllReadStatusByte(board, address, result.get(), &o.sta, &o.err, &o.cnt)
        : ReadStatusByte(board, address, result.get());
  } else {
    dll ? DllWaitSRQ(board, result.get(), &o.sta, &o.err, &o.cnt) : WaitSRQ(board, result.get());
  }
}

void DoBoard(FuzzInput& in, bool dll) {
  const int board = Board(in);
  Outcome o;
  if (in.flag()) {
    const Addr4882_t address = Address(in);
    dll ? DllDevClear(board, address, &o.sta, &o.err, &o.cnt) : DevClear(board, address);
  } else {
    dll ? DllSendIFC(board, nullptr, nullptr, nullptr) : SendIFC(board);
  }
}

void DoFault(FuzzInput& in) {
  if (gFake.setOutcome != nullptr && in.flag()) {
    const int sta = in.u16();
    const int err = in.byte();
    gFake.setOutcome(sta, err, in.i32());
    gFake.setReply(in.bytes(32).c_str());
    return;
  }
  if (in.flag()) {
    simbus::SetControllerInCharge(Board(in), in.flag());
  } else {
    const auto routine = static_cast<simbus::Routine>(in.below(7));
    const int iberr = in.byte();
    simbus::InjectError(routine, iberr, in.below(3));
  }
}

void Step(FuzzInput& in) {
  const std::uint8_t op = in.byte();
  const bool dll = (op & 0x80) != 0;
  switch (op % 6) {
    case 0: DoSend(in, dll); break;
    case 1: DoReceive(in, dll); break;
    case 2: DoFindLstn(in, dll); break;
    case 3: DoShort(in, dll); break;
    case 4: DoBoard(in, dll); break;
    default: DoFault(in); break;
  }
}

void UseBackend(bool linuxGpib) {
  gFake = {};
#ifdef FAKE_LIBGPIB
  if (linuxGpib) {
    setenv("GPIBDRV_BACKEND", "linux-gpib", 1);
    setenv("GPIBDRV_LINUX_GPIB_LIBRARY", FAKE_LIBGPIB, 1);
    // WaitSRQ there asks TestSRQ until this time-out: one ask, not three seconds of them.
    setenv("GPIBDRV_TIMEOUT_MS", "0", 1);
  }
#endif
  simbus::Reset();
  unsetenv("GPIBDRV_BACKEND");
  unsetenv("GPIBDRV_LINUX_GPIB_LIBRARY");
  unsetenv("GPIBDRV_TIMEOUT_MS");
#ifdef FAKE_LIBGPIB
  // Kept loaded for good: the fuzzer's coverage counters of a library must stay mapped, and
  // the driver unloads its library at every reset. (The reference is never dropped.)
  if (void* handle = linuxGpib ? dlopen(FAKE_LIBGPIB, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) : nullptr) {
    gFake.clear = reinterpret_cast<void (*)()>(dlsym(handle, "fake_gpib_clear"));
    gFake.setOutcome = reinterpret_cast<void (*)(int, int, long)>(dlsym(handle, "fake_gpib_set_outcome"));
    gFake.setReply = reinterpret_cast<void (*)(const char*)>(dlsym(handle, "fake_gpib_set_reply"));
    if (gFake.clear) gFake.clear();
  }
#else
  (void)linuxGpib;
#endif
  // Time-outs at once: a read with nothing to read must not cost the fuzzer a second.
  simbus::SetTimeout(std::chrono::milliseconds(0));
  simbus::SetTraceSink([](std::string_view line) {
    if (line.empty()) __builtin_trap();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  UseBackend(in.flag());
  for (int step = 0; step < 64 && !in.empty(); ++step) Step(in);
  return 0;
}
