#include "gpib_driver.h"

#include <dlfcn.h>

#include <chrono>

namespace kx81 {
namespace {

// The driver as loaded by file name: the dlopen handle and the routines bound from it.
struct LoadedDriver {
  void* handle = nullptr;
  DriverTable table{};
};

LoadedDriver gLoaded;
const DriverTable* gOverride = nullptr;
const char* gFileName = GPIBDRV_FILE_NAME;
std::uint32_t (*gTick)() = nullptr;

template <typename T>
bool Bind(void* handle, const char* name, T& out) {
  out = reinterpret_cast<T>(dlsym(handle, name));
  return out != nullptr;
}

bool BindAll(void* handle, DriverTable& t) {
  return Bind(handle, "Send", t.send) && Bind(handle, "Receive", t.receive) &&
         Bind(handle, "ReadStatusByte", t.readStatusByte) && Bind(handle, "WaitSRQ", t.waitSrq) &&
         Bind(handle, "ibsta", t.ibsta) && Bind(handle, "iberr", t.iberr) &&
         Bind(handle, "ibcnt", t.ibcnt) && Bind(handle, "ibcntl", t.ibcntl);
}

// The routines to call: the installed table, else the loaded driver, loading it now if it is
// not loaded yet. Null when the driver or one of its routines cannot be found.
const DriverTable* Driver() {
  if (gOverride != nullptr) return gOverride;
  if (gLoaded.handle != nullptr) return &gLoaded.table;
  void* handle = dlopen(gFileName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  DriverTable table{};
  if (!BindAll(handle, table)) {
    dlclose(handle);
    return nullptr;
  }
  gLoaded = {handle, table};
  return &gLoaded.table;
}

Outcome OutcomeOf(const DriverTable& t) { return {*t.ibsta, *t.iberr, *t.ibcntl}; }

// Without a driver the call is not made: ERR with error code 0.
constexpr Outcome kNoDriver{kIbstaErr, 0, 0};

}  // namespace

Outcome DriverSend(int board, std::uint16_t address, const char* text, std::int32_t count) {
  const DriverTable* t = Driver();
  if (t == nullptr) return kNoDriver;
  t->send(board, address, text, count, kEndModeNl);
  return OutcomeOf(*t);
}

Outcome DriverReceive(int board, std::uint16_t address, char* buffer, std::int32_t count) {
  const DriverTable* t = Driver();
  if (t == nullptr) return kNoDriver;
  t->receive(board, address, buffer, count, kTermStopEnd);
  return OutcomeOf(*t);
}

Outcome DriverReadStatusByte(int board, std::uint16_t address, short* result) {
  const DriverTable* t = Driver();
  if (t == nullptr) return kNoDriver;
  t->readStatusByte(board, address, result);
  return OutcomeOf(*t);
}

Outcome DriverWaitSrq(int board, short* result) {
  const DriverTable* t = Driver();
  if (t == nullptr) return kNoDriver;
  t->waitSrq(board, result);
  return OutcomeOf(*t);
}

void ReleaseDriver() {
  if (gLoaded.handle != nullptr) dlclose(gLoaded.handle);
  gLoaded = {};
}

std::uint32_t Tick() {
  if (gTick != nullptr) return gTick();
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<std::uint32_t>(ms);
}

namespace hooks {

void SetDriverTable(const DriverTable* table) { gOverride = table; }

void SetDriverFileName(const char* fileName) {
  ReleaseDriver();
  gFileName = fileName != nullptr ? fileName : GPIBDRV_FILE_NAME;
}

void SetTickSource(std::uint32_t (*tick)()) { gTick = tick; }

bool DriverLoaded() { return gLoaded.handle != nullptr; }

}  // namespace hooks

}  // namespace kx81
