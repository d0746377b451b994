// The gateway's request handlers and its RPC dispatch as plain functions, on the simulated
// rack: whole call records of any bytes on both channels, and decoded calls whose link ids,
// sizes, device names, flags, time-outs and handles come from the input, from two
// connections. No interrupt channel and no abort registry are set up, so no input can make the
// gateway connect anywhere. A watchdog ends any lock wait after a few milliseconds, as the
// abort channel would, so a long lock_timeout costs the fuzzer nothing.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dispatch.h"
#include "fuzz_input.h"
#include "gpibdrv/sim_bus.h"
#include "handlers.h"

namespace {

using kxfuzz::FuzzInput;
using Clock = std::chrono::steady_clock;

constexpr auto kLongestCall = std::chrono::milliseconds(5);

// Cancels the call in progress once it has run kLongestCall, and wakes its lock wait.
class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) { thread_.detach(); }

  void arm(gateway::CallControl& control, gateway::LinkTable& links) {
    std::lock_guard lock(mutex_);
    control.reset();
    control_ = &control;
    links_ = &links;
    deadline_ = Clock::now() + kLongestCall;
    armed_.notify_one();
  }
  void disarm() {
    std::lock_guard lock(mutex_);
    control_ = nullptr;
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
      armed_.wait(lock, [this] { return control_ != nullptr; });
      if (Clock::now() < deadline_) {
        armed_.wait_until(lock, deadline_);
        continue;
      }
      control_->cancel();
      links_->wakeWaiters();
      armed_.wait_for(lock, std::chrono::milliseconds(1));
    }
  }

  std::mutex mutex_;
  std::condition_variable armed_;
  gateway::CallControl* control_ = nullptr;
  gateway::LinkTable* links_ = nullptr;
  Clock::time_point deadline_{};
  std::thread thread_;
};

struct Client {
  gateway::CallControl control;
  std::vector<std::uint8_t> replyData;
  gateway::Caller caller;
};

struct Session {
  explicit Session(const gateway::Limits& limits) : gw(limits, gateway::DeviceAddress{.board = 0, .primary = 29}) {
    for (std::uint32_t i = 0; i < 2; ++i) {
      clients[i].caller = {.connection = i + 1, .peer = i == 0 ? 0x7F000001u : 0x7F000002u,
                           .control = &clients[i].control, .replyData = &clients[i].replyData};
    }
  }
  gateway::GatewayState gw;
  Client clients[2];
  std::vector<Device_Link> links;  // what create_link handed out
};

Device_Link Link(FuzzInput& in, const Session& s) {
  if (!s.links.empty() && in.flag()) return s.links[in.below(s.links.size())];
  return static_cast<Device_Link>(in.u32());
}

// Mostly the flags clients set (waitlock, end, termchrset); sometimes any bits.
Device_Flags Flags(FuzzInput& in) { return in.flag() ? in.byte() & 0x8B : in.i32(); }
u_int Timeout(FuzzInput& in) { return in.flag() ? in.byte() : in.u32(); }

std::string Name(FuzzInput& in) {
  static const char* const kNames[] = {"inst0", "gpib0,29", "gpib0", "GPIB0,29,3", "gpib15,30", "gpib0,31"};
  return in.flag() ? kNames[in.below(6)] : in.bytes(40);
}

void Record(FuzzInput& in, Session& s, Client& c) {
  const gateway::Program& program = in.flag() ? gateway::CoreProgram() : gateway::AbortProgram();
  const bool truncated = in.flag();
  const std::string bytes = in.bytes();
  const std::vector<std::uint8_t> record(bytes.begin(), bytes.end());
  std::vector<std::uint8_t> reply;
  gateway::HandleCall(s.gw, c.caller, program, record, truncated, reply);
}

void Create(FuzzInput& in, Session& s, Client& c) {
  std::string name = Name(in);
  Create_LinkParms parms{};
  parms.clientId = in.i32();
  parms.lockDevice = in.flag();
  parms.lock_timeout = Timeout(in);
  parms.device = name.data();
  const Create_LinkResp resp = gateway::CreateLink(s.gw, c.caller, parms);
  if (resp.error == 0) s.links.push_back(resp.lid);
}

void Write(FuzzInput& in, Session& s, Client& c) {
  std::string data = in.bytes();
  Device_WriteParms parms{};
  parms.lid = Link(in, s);
  parms.io_timeout = Timeout(in);
  parms.lock_timeout = Timeout(in);
  parms.flags = Flags(in);
  parms.data.data_len = static_cast<u_int>(data.size());
  parms.data.data_val = data.data();
  gateway::DeviceWrite(s.gw, c.caller, parms);
}

void Read(FuzzInput& in, Session& s, Client& c) {
  Device_ReadParms parms{};
  parms.lid = Link(in, s);
  parms.requestSize = in.flag() ? in.byte() : in.u32();
  parms.io_timeout = Timeout(in);
  parms.lock_timeout = Timeout(in);
  parms.flags = Flags(in);
  parms.termChar = static_cast<char>(in.byte());
  const Device_ReadResp resp = gateway::DeviceRead(s.gw, c.caller, parms);
  // A reply never carries more than was asked for.
  if (resp.error == 0 && resp.data.data_len > parms.requestSize) __builtin_trap();
}

void Generic(FuzzInput& in, Session& s, Client& c) {
  const Device_GenericParms parms{Link(in, s), Flags(in), Timeout(in), Timeout(in)};
  switch (in.below(5)) {
    case 0: gateway::DeviceReadStb(s.gw, c.caller, parms); break;
    case 1: gateway::DeviceTrigger(s.gw, c.caller, parms); break;
    case 2: gateway::DeviceClear(s.gw, c.caller, parms); break;
    case 3: gateway::DeviceRemote(s.gw, c.caller, parms); break;
    default: gateway::DeviceLocal(s.gw, c.caller, parms); break;
  }
}

void LinkCall(FuzzInput& in, Session& s, Client& c) {
  const Device_Link lid = Link(in, s);
  switch (in.below(4)) {
    case 0: gateway::DestroyLink(s.gw, c.caller, lid); break;
    case 1: gateway::DeviceLock(s.gw, c.caller, Device_LockParms{lid, Flags(in), Timeout(in)}); break;
    case 2: gateway::DeviceUnlock(s.gw, c.caller, lid); break;
    default: gateway::DeviceAbort(s.gw, c.caller, lid); break;
  }
}

void Srq(FuzzInput& in, Session& s, Client& c) {
  std::string handle = in.bytes(48);
  Device_EnableSrqParms parms{};
  parms.lid = Link(in, s);
  parms.enable = in.flag();
  parms.handle.handle_len = static_cast<u_int>(handle.size());
  parms.handle.handle_val = handle.data();
  gateway::DeviceEnableSrq(s.gw, c.caller, parms);
}

void Docmd(FuzzInput& in, Session& s, Client& c) {
  std::string data = in.bytes(64);
  Device_DocmdParms parms{};
  parms.lid = Link(in, s);
  parms.flags = Flags(in);
  parms.io_timeout = Timeout(in);
  parms.lock_timeout = Timeout(in);
  parms.cmd = in.flag() ? static_cast<int>(0x20000 + in.below(0x20)) : in.i32();
  parms.network_order = in.flag();
  parms.datasize = in.flag() ? static_cast<int>(in.below(5)) : in.i32();
  parms.data_in.data_in_len = static_cast<u_int>(data.size());
  parms.data_in.data_in_val = data.data();
  gateway::DeviceDocmd(s.gw, c.caller, parms);
}

using Step = void (*)(FuzzInput&, Session&, Client&);
constexpr Step kSteps[] = {Record, Record, Create, Write, Read, Generic, LinkCall, Srq, Docmd};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Never destroyed: its thread waits on it until the process ends.
  static Watchdog& watchdog = *new Watchdog;
  static const bool ready = [] {
    gpibdrv::simbus::Reset();
    return true;
  }();
  (void)ready;
  // A read with nothing to read times out at once.
  gpibdrv::simbus::SetTimeout(std::chrono::milliseconds(0));
  FuzzInput in(data, size);
  Session session(gateway::Limits{.maxLinksPerClient = 4, .maxWrite = 4096, .maxRead = 4096, .maxRecvSize = 1024});
  for (int step = 0; step < 32 && !in.empty(); ++step) {
    const Step run = kSteps[in.below(std::size(kSteps))];
    Client& client = session.clients[in.below(2)];
    client.replyData.clear();
    watchdog.arm(client.control, session.gw.links);
    run(in, session, client);
    watchdog.disarm();
  }
  return 0;
}
