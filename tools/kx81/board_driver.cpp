#include "board_driver.h"

#include <dlfcn.h>

#include <array>
#include <chrono>
#include <filesystem>

#include "gpibdrv/gpib_user.h"
#include "kx81cal.h"
#include "return_code.h"

namespace kx81tool {
namespace {

constexpr std::size_t kMaxReply = 256;
constexpr auto kCompletionLimit = std::chrono::milliseconds(10000);
constexpr std::uint8_t kRqs = 0x40;

struct Entries {
  decltype(&DllSend) send = nullptr;
  decltype(&DllReceive) receive = nullptr;
  decltype(&DllReadStatusByte) readStatusByte = nullptr;
  decltype(&DllWaitSRQ) waitSrq = nullptr;
};

// The board driver file the library this program runs with loads: beside it (the build tree)
// or in its private folder kx8100/ (an install), else by name.
std::string DriverPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&KX81SETADDRESS), &info) != 0 && info.dli_fname != nullptr) {
    const auto dir = std::filesystem::path(info.dli_fname).parent_path();
    for (const auto& path : {dir / GPIBDRV_FILE_NAME, dir / "kx8100" / GPIBDRV_FILE_NAME}) {
      if (std::filesystem::exists(path)) return path.string();
    }
  }
  return GPIBDRV_FILE_NAME;
}

template <typename T>
bool Bind(void* handle, const char* name, T& out) {
  out = reinterpret_cast<T>(dlsym(handle, name));
  return out != nullptr;
}

// Loaded once and kept: unloading would drop the simulated rack this process talks to.
const Entries* Driver() {
  static const Entries* entries = [] () -> const Entries* {
    static Entries e;
    void* handle = dlopen(DriverPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    const bool ok = Bind(handle, "DllSend", e.send) && Bind(handle, "DllReceive", e.receive) &&
                    Bind(handle, "DllReadStatusByte", e.readStatusByte) && Bind(handle, "DllWaitSRQ", e.waitSrq);
    return ok ? &e : nullptr;
  }();
  return entries;
}

struct Outcome {
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t count = 0;
  bool failed() const { return (static_cast<std::uint16_t>(sta) & GPIB_ERR) != 0; }
  std::int32_t code() const { return PackReturnCode(KX81_GPIB_FAILURE, 0, static_cast<std::uint8_t>(err)); }
};

// The completion check: service request, then the status byte with its RQS bit; a first poll
// without RQS is repeated once before waiting for the next request.
std::int32_t Complete(const Entries& d, const BusAddress& bus) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < kCompletionLimit) {
    Outcome o;
    short srq = 0;
    d.waitSrq(bus.board, &srq, &o.sta, &o.err, &o.count);
    if (o.failed()) return o.code();
    if (srq == 0) return PackReturnCode(KX81_GPIB_FAILURE, 0, 0);
    short stb = 0;
    for (int poll = 0; poll < 2 && (stb & kRqs) == 0; ++poll) {
      d.readStatusByte(bus.board, static_cast<Addr4882_t>(bus.address), &stb, &o.sta, &o.err, &o.count);
      if (o.failed()) return o.code();
    }
    if (stb & kRqs) {
      const auto errors = static_cast<std::uint8_t>(stb & ~kRqs);
      return errors ? PackReturnCode(KX81_INSTRUMENT_ERROR, errors, 0) : 0;
    }
  }
  return PackReturnCode(KX81_GPIB_FAILURE, 0, 0);
}

}  // namespace

bool LoadBoardDriver() { return Driver() != nullptr; }

std::int32_t Query(const BusAddress& bus, std::string_view command, std::size_t count, std::string& reply) {
  reply.clear();
  if (count == 0 || count > kMaxReply) return PackReturnCode(KX81_BAD_ARGUMENT, 0, 0);
  const Entries* d = Driver();
  if (d == nullptr) return PackReturnCode(KX81_GPIB_FAILURE, 0, 0);
  const auto address = static_cast<Addr4882_t>(bus.address);
  Outcome o;
  d->send(bus.board, address, command.data(), static_cast<long>(command.size()), GPIB_NLend, &o.sta, &o.err, &o.count);
  if (o.failed()) return o.code();
  std::array<char, kMaxReply> buffer{};
  d->receive(bus.board, address, buffer.data(), static_cast<long>(count), GPIB_STOPend, &o.sta, &o.err, &o.count);
  if (o.failed()) return o.code();
  reply.assign(buffer.data(), static_cast<std::size_t>(std::max<std::int32_t>(o.count, 0)));
  const std::int32_t done = Complete(*d, bus);
  if (done != 0) return done;
  if (reply.size() < count) return PackReturnCode(KX81_SHORT_REPLY, 0, 0);
  return 0;
}

std::string QueryOrThrow(const BusAddress& bus, std::string_view command, std::size_t count) {
  std::string reply;
  Check(Query(bus, command, count, reply), "query \"" + std::string(command) + "\"");
  return reply;
}

}  // namespace kx81tool
