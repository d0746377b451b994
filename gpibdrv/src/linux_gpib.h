// Backend linux-gpib: each routine goes to the Linux GPIB library of a real board (libgpib.so.0,
// or GPIBDRV_LINUX_GPIB_LIBRARY), loaded by name at start-up; its outcome globals are copied
// into ours. WaitSRQ asks TestSRQ between pauses, so that the other threads' routines run
// meanwhile; a library without TestSRQ waits in its own WaitSRQ.
#pragma once

#include <chrono>
#include <string>

#include "backend.h"

namespace gpibdrv {

class LinuxGpib final : public Backend {
 public:
  explicit LinuxGpib(std::chrono::milliseconds timeout) : timeout_(timeout) {}
  LinuxGpib(const LinuxGpib&) = delete;
  LinuxGpib& operator=(const LinuxGpib&) = delete;
  ~LinuxGpib() override { unload(); }

  /// Loads the library; false, with a one-line message in problem, when it or its outcome
  /// globals are missing. A missing routine only fails that routine.
  bool load(const std::string& library, std::string& problem);
  void unload();

  Outcome send(const Call& call, Waiter& waiter) override;
  Outcome receive(const Call& call, Waiter& waiter) override;
  Outcome readStatusByte(const Call& call, Waiter& waiter) override;
  Outcome waitSrq(const Call& call, Waiter& waiter) override;
  Outcome devClear(const Call& call, Waiter& waiter) override;
  Outcome findLstn(const Call& call, Waiter& waiter) override;
  Outcome sendIfc(const Call& call, Waiter& waiter) override;
  Outcome testSrq(const Call& call, Waiter& waiter) override;

 private:
  struct Entries {
    void (*send)(int, Addr4882_t, const void*, long, int) = nullptr;
    void (*receive)(int, Addr4882_t, void*, long, int) = nullptr;
    void (*readStatusByte)(int, Addr4882_t, short*) = nullptr;
    void (*waitSrq)(int, short*) = nullptr;
    void (*devClear)(int, Addr4882_t) = nullptr;
    void (*findLstn)(int, const Addr4882_t*, Addr4882_t*, int) = nullptr;
    void (*sendIfc)(int) = nullptr;
    void (*testSrq)(int, short*) = nullptr;
  };

  /// Calls the routine (when the library has it) and reads back the library's outcome.
  template <class Fn, class... Args>
  Outcome forward(Fn* fn, Args... args);

  void* handle_ = nullptr;
  Entries entries_{};
  volatile int* ibsta_ = nullptr;
  volatile int* iberr_ = nullptr;
  volatile long* ibcntl_ = nullptr;
  std::chrono::milliseconds timeout_;
};

}  // namespace gpibdrv
