// Transactions per second of each command family, and the time per transaction, against an
// instrument that answers at once: once with a null board driver in the library's driver
// table (the library's own cost), once through the real board driver and its simulated bus.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "gpib.h"
#include "gpib_driver.h"
#include "gpibdrv/bus_device.h"
#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#include "kx81cal.h"

namespace {

// ---- A board driver that answers every call at once ---------------------------------------
int gSta = 0, gErr = 0, gCnt = 0;
long gCntl = 0;

void NullSend(int, std::uint16_t, const void*, long count, int) {
  gSta = GPIB_CMPL;
  gCntl = count;
}
void NullReceive(int, std::uint16_t, void*, long count, int) {
  gSta = GPIB_END | GPIB_CMPL;  // the reply is already there (the buffer keeps its zeros)
  gCntl = count;
}
void NullReadStatusByte(int, std::uint16_t, short* result) {
  gSta = GPIB_CMPL;
  *result = GPIB_RQS;
}
void NullWaitSrq(int, short* result) {
  gSta = GPIB_CMPL;
  *result = 1;
}

const kx81::DriverTable kNullDriver{NullSend, NullReceive, NullReadStatusByte, NullWaitSrq, &gSta, &gErr, &gCnt,
                                    &gCntl};

// ---- An instrument on the simulated bus that completes every command at once -----------------
class InstantInstrument : public gpibdrv::BusDevice {
 public:
  int primaryAddress() const override { return 29; }
  bool isListening() const override { return true; }
  void onMessage(std::string_view message, gpibdrv::Clock::time_point) override {
    // Reads (binary "<" or ASCII query) get 12 zero bytes: the whole reply of "Q0" and of
    // every primitive and element read (a read stops at its count; a shorter reply fails).
    pending_ = (!message.empty() && (message[0] == '<' || message[0] == 'Q')) ? 12 : 0;
    srq_ = true;
  }
  std::size_t onTalk(std::span<std::uint8_t> out, bool& eoi, gpibdrv::Clock::time_point) override {
    const std::size_t n = std::min(out.size(), pending_);
    std::memset(out.data(), 0, n);
    pending_ -= n;
    eoi = pending_ == 0;
    return n;
  }
  std::uint8_t onSerialPoll(gpibdrv::Clock::time_point) override {
    srq_ = false;
    return 0x40;
  }
  std::optional<gpibdrv::Clock::time_point> srqTime(gpibdrv::Clock::time_point now) override {
    return srq_ ? std::optional(now) : std::nullopt;
  }
  void onDeviceClear(gpibdrv::Clock::time_point) override { pending_ = 0; }

 private:
  std::size_t pending_ = 0;
  bool srq_ = false;
};

enum class Driver { Null, Simulated };

void Use(Driver driver) {
  if (driver == Driver::Null) {
    kx81::hooks::SetDriverTable(&kNullDriver);
  } else {
    kx81::hooks::SetDriverTable(nullptr);
    gpibdrv::simbus::Reset();
    gpibdrv::simbus::InstallDevice(0, std::make_shared<InstantInstrument>());
  }
  KX81SETADDRESS(0, 29);
}

// Runs call once per iteration; each call is `transactions` bus transactions.
template <typename Call>
void Run(benchmark::State& state, Driver driver, int transactions, Call call) {
  Use(driver);
  for (auto _ : state) {
    const std::int32_t code = call();
    if (code != 0) {
      state.SkipWithError("transaction failed");
      break;
    }
    benchmark::DoNotOptimize(code);
  }
  const auto n = static_cast<double>(state.iterations()) * transactions;
  state.counters["transactions/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["s/transaction"] =
      benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  kx81::hooks::SetDriverTable(nullptr);
}

void SendReceive(benchmark::State& state, Driver driver) {
  Run(state, driver, 1, [] {
    kx81::CallGuard guard;
    kx81::LibraryState& s = kx81::State();
    return kx81::GPIBSendReceive("Q0", s.szReceive, 12);
  });
}

void AsciiSetUp(benchmark::State& state, Driver driver) {
  Run(state, driver, 1, [] { return KX81SETGAIN(100.1f, 0); });
}

void PrimitiveWithStatus(benchmark::State& state, Driver driver) {
  Run(state, driver, 2, [] { return KX81SELGAINBYCODE(17, 5); });
}

// Each EEPROM element is its command and the command-status read.
void EepromBlockRead32(benchmark::State& state, Driver driver) {
  unsigned char buf[32];
  Run(state, driver, 64, [&buf] { return KX81RDEEBLOCK(3, 0x40, buf, "32b"); });
}

void EepromBlockWrite32(benchmark::State& state, Driver driver) {
  unsigned char buf[32] = {1, 2, 3, 4, 5};
  Run(state, driver, 64, [&buf] { return KX81WREEBLOCK(3, 0x40, buf, "31b c"); });
}

BENCHMARK_CAPTURE(SendReceive, library_only, Driver::Null);
BENCHMARK_CAPTURE(AsciiSetUp, library_only, Driver::Null);
BENCHMARK_CAPTURE(PrimitiveWithStatus, library_only, Driver::Null);
BENCHMARK_CAPTURE(EepromBlockRead32, library_only, Driver::Null);
BENCHMARK_CAPTURE(EepromBlockWrite32, library_only, Driver::Null);
BENCHMARK_CAPTURE(SendReceive, simulated_bus, Driver::Simulated);
BENCHMARK_CAPTURE(AsciiSetUp, simulated_bus, Driver::Simulated);
BENCHMARK_CAPTURE(PrimitiveWithStatus, simulated_bus, Driver::Simulated);
BENCHMARK_CAPTURE(EepromBlockRead32, simulated_bus, Driver::Simulated);
BENCHMARK_CAPTURE(EepromBlockWrite32, simulated_bus, Driver::Simulated);

}  // namespace
