#include "linux_gpib.h"

#include <dlfcn.h>

#include <array>

#include "backends.h"
#include "wait_by_testing.h"

namespace gpibdrv {
namespace {

// The Linux GPIB library calls its own Send, ibsta, ... internally. Loaded the ordinary way
// into a process where this driver's symbols of the same names are already global, those
// references would bind to us; DEEPBIND makes it look in itself first. The sanitizer runtimes
// refuse DEEPBIND, so sanitized test builds go without (the tests' fake library binds its
// own symbols at link time instead). clang announces no sanitizer by macro; the build says so.
#if defined(KX_SANITIZED) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

// Our callers use the NI numbering of the send end modes; linux-gpib swaps DABend and NLend.
// The receive termination (an end-of-string byte, or STOPend 0x100) is the same on both.
constexpr int kLinuxNULLend = 0;
constexpr int kLinuxDABend = 1;
constexpr int kLinuxNLend = 2;
constexpr std::array<int, 3> kLinuxEndMode = {kLinuxNULLend, kLinuxNLend, kLinuxDABend};
static_assert(GPIB_NULLend == 0 && GPIB_NLend == 1 && GPIB_DABend == 2);

constexpr const char* kDefaultLibrary = "libgpib.so.0";

template <class T>
void Bind(void* handle, const char* name, T& slot) {
  slot = reinterpret_cast<T>(dlsym(handle, name));
}

}  // namespace

bool LinuxGpib::load(const std::string& library, std::string& problem) {
  unload();
  handle_ = dlopen(library.c_str(), kOpenFlags);
  if (!handle_) {
    const char* why = dlerror();
    problem = "gpibdrv: cannot load the Linux GPIB library " + library + ": " + (why ? why : "unknown error");
    return false;
  }
  Bind(handle_, "ibsta", ibsta_);
  Bind(handle_, "iberr", iberr_);
  Bind(handle_, "ibcntl", ibcntl_);
  if (!ibsta_ || !iberr_ || !ibcntl_) {
    problem = "gpibdrv: " + library + " is not a Linux GPIB library (no ibsta, iberr or ibcntl)";
    unload();
    return false;
  }
  Bind(handle_, "Send", entries_.send);
  Bind(handle_, "Receive", entries_.receive);
  Bind(handle_, "ReadStatusByte", entries_.readStatusByte);
  Bind(handle_, "WaitSRQ", entries_.waitSrq);
  Bind(handle_, "DevClear", entries_.devClear);
  Bind(handle_, "FindLstn", entries_.findLstn);
  Bind(handle_, "SendIFC", entries_.sendIfc);
  Bind(handle_, "TestSRQ", entries_.testSrq);
  return true;
}

void LinuxGpib::unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  entries_ = {};
  ibsta_ = iberr_ = nullptr;
  ibcntl_ = nullptr;
}

template <class Fn, class... Args>
Outcome LinuxGpib::forward(Fn* fn, Args... args) {
  if (!fn || !handle_) return Failed(GPIB_EDVR);
  fn(args...);
  return {*ibsta_, *iberr_, *ibcntl_};
}

Outcome LinuxGpib::send(const Call& call, Waiter&) {
  return forward(entries_.send, call.board, call.address, static_cast<const void*>(call.sendBuffer), call.count,
                 kLinuxEndMode.at(static_cast<std::size_t>(call.mode)));
}

Outcome LinuxGpib::receive(const Call& call, Waiter&) {
  return forward(entries_.receive, call.board, call.address, static_cast<void*>(call.receiveBuffer), call.count,
                 call.mode);
}

Outcome LinuxGpib::readStatusByte(const Call& call, Waiter&) {
  return forward(entries_.readStatusByte, call.board, call.address, call.result);
}

Outcome LinuxGpib::waitSrq(const Call& call, Waiter& waiter) {
  // The library's own WaitSRQ would hold every other thread's routine until it returns.
  if (!entries_.testSrq) return forward(entries_.waitSrq, call.board, call.result);
  return WaitByTesting(waiter, timeout_, *call.result, [&] { return testSrq(call, waiter); });
}

Outcome LinuxGpib::testSrq(const Call& call, Waiter&) { return forward(entries_.testSrq, call.board, call.result); }

Outcome LinuxGpib::devClear(const Call& call, Waiter&) {
  return forward(entries_.devClear, call.board, call.address);
}

Outcome LinuxGpib::findLstn(const Call& call, Waiter&) {
  return forward(entries_.findLstn, call.board, call.padList, call.resultList, call.limit);
}

Outcome LinuxGpib::sendIfc(const Call& call, Waiter&) { return forward(entries_.sendIfc, call.board); }

std::shared_ptr<Backend> MakeLinuxGpibBackend(const BackendSetup& setup, std::string& problem) {
  std::string library = SettingText("GPIBDRV_LINUX_GPIB_LIBRARY");
  if (library.empty()) library = kDefaultLibrary;
  auto backend = std::make_shared<LinuxGpib>(setup.settings.timeout);
  if (!backend->load(library, problem)) return nullptr;
  return backend;
}

}  // namespace gpibdrv
