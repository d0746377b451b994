#include "vxi11_backend.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "backends.h"
#include "vxi11_errors.h"

namespace gpibdrv {
namespace {

// An RPC may take the I/O time limit the gateway was given, plus the trip.
constexpr auto kRpcMargin = std::chrono::milliseconds(2000);
// The standard promises that a link takes writes of at least this size.
constexpr unsigned kMinRecvSize = 1024;
constexpr int kClientId = 0x4B58;
constexpr std::size_t kMaxInterfaceName = 32;
// GPIB command bytes of a listener search: unlisten, then the listen address.
constexpr char kUnlisten = 0x3F;
constexpr char kListenAddressBase = 0x20;
constexpr unsigned kSecondaryBase = 0x60;
// The bus-status fallback of WaitSRQ asks at once, then ever less often.
constexpr auto kSrqPollFirst = std::chrono::milliseconds(1);
constexpr auto kSrqPollMost = std::chrono::milliseconds(20);
// WaitSRQ listens on the interrupt channel this long at a time, then lets the other threads'
// routines run for at most as long before it listens again.
constexpr auto kListenSlice = std::chrono::milliseconds(2);
constexpr auto kLetOthersRun = std::chrono::milliseconds(1);

/// A reply of the generated stubs; whatever XDR allocated for it is freed with it.
template <class T, bool_t (*Xdr)(XDR*, T*)>
struct Reply {
  Reply() = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() { xdr_free(reinterpret_cast<xdrproc_t>(Xdr), reinterpret_cast<char*>(&value)); }
  T value{};
};

bool ValidInterfaceName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxInterfaceName &&
         std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

Outcome SrqOutcome(bool asserted, short& result) {
  result = asserted ? 1 : 0;
  // No request in time is not a failure: the caller reads the result.
  return {GPIB_CMPL | (asserted ? GPIB_SRQI : GPIB_TIMO), 0, 0};
}

}  // namespace

bool ReadVxi11Settings(std::chrono::milliseconds timeout, Vxi11Settings& settings, std::string& problem) {
  settings.timeout = timeout;
  const std::string host = SettingText("GPIBDRV_VXI11_HOST");
  if (host.empty()) {
    problem = "gpibdrv: backend vxi11 needs GPIBDRV_VXI11_HOST=host[:port], the gateway to use";
    return false;
  }
  if (!ParseVxi11Endpoint(host, settings.endpoint, problem)) return false;
  if (const std::string name = SettingText("GPIBDRV_VXI11_INTERFACE"); !name.empty()) {
    if (!ValidInterfaceName(name)) {
      problem = "gpibdrv: GPIBDRV_VXI11_INTERFACE=" + name + " is not an interface name (letters, digits, _)";
      return false;
    }
    settings.interfaceName = name;
  }
  const std::string srq = SettingText("GPIBDRV_VXI11_SRQ");
  if (!srq.empty() && srq != "interrupt" && srq != "poll") {
    problem = "gpibdrv: GPIBDRV_VXI11_SRQ=" + srq + " (use interrupt or poll)";
    return false;
  }
  settings.interrupts = srq != "poll";
  return true;
}

Vxi11Backend::Vxi11Backend(Vxi11Settings settings, std::function<void(const std::string&)> notice)
    : settings_(std::move(settings)), notice_(std::move(notice)) {}

std::chrono::milliseconds Vxi11Backend::rpcLimit() const { return settings_.timeout + kRpcMargin; }

std::optional<Outcome> Vxi11Backend::begin(const Call& call) {
  channel_.resetRoundTrips();
  // The gateway's interface is the one board this backend has.
  if (call.board != 0) return Failed(GPIB_ENEB);
  if (!channel_.isOpen() && !connect()) return Failed(GPIB_EDVR);
  return std::nullopt;
}

bool Vxi11Backend::connect() {
  std::string problem;
  const std::string gateway = "gpibdrv: vxi11 gateway " + settings_.endpoint.describe();
  if (!channel_.open(settings_.endpoint, settings_.timeout, problem)) {
    if (!outage_) notice_(gateway + " unreachable: " + problem + " (every call fails with EDVR until it answers)");
    outage_ = true;
    return false;
  }
  if (outage_) notice_(gateway + " reachable again");
  outage_ = false;
  startInterrupts();
  return channel_.isOpen();
}

void Vxi11Backend::startInterrupts() {
  interrupts_.reset();
  if (!settings_.interrupts) return;
  auto channel = std::make_unique<InterruptChannel>();
  std::string problem;
  if (channel->start(channel_.local(), channel_.peer(), problem)) {
    Device_RemoteFunc where{channel->hostAddress(), channel->hostPort(), DEVICE_INTR, DEVICE_INTR_VERSION, DEVICE_TCP};
    Reply<Device_Error, xdr_Device_Error> reply;
    const std::optional<Outcome> failure = rpc(create_intr_chan_1, where, reply.value);
    if (failure && !channel_.isOpen()) return;  // gone: reported, everything dropped
    if (!failure && reply.value.error == VXI11_OK) {
      interrupts_ = std::move(channel);
      return;
    }
    problem = failure ? "no such procedure" : Vxi11ErrorText(reply.value.error);
  }
  notice_("gpibdrv: vxi11 gateway " + settings_.endpoint.describe() + " gives no interrupt channel (" + problem +
          "); WaitSRQ asks for its bus status instead");
}

Outcome Vxi11Backend::lost(const std::string& why) {
  if (!outage_) {
    notice_("gpibdrv: vxi11 gateway " + settings_.endpoint.describe() + " gone: " + why +
            " (the next call connects again)");
  }
  outage_ = true;
  channel_.close();
  interrupts_.reset();
  links_.clear();
  interfaceLink_.reset();
  maxRecvSize_ = 0;
  return Failed(GPIB_EDVR);
}

template <class Arg, class Res>
std::optional<Outcome> Vxi11Backend::rpc(enum clnt_stat (*stub)(Arg*, Res*, CLIENT*), Arg& arg, Res& res) {
  std::string problem;
  if (channel_.call(stub, arg, res, rpcLimit(), problem)) return std::nullopt;
  if (!channel_.isOpen()) return lost(problem);
  return Failed(GPIB_ECAP);  // the gateway answered that it has no such procedure
}

Outcome Vxi11Backend::refused(int error, std::optional<Addr4882_t> address, long count) {
  // A link the gateway no longer knows is made anew on the next call.
  if (error == VXI11_ERR_INVALID_LINK) {
    if (address) links_.erase(*address);
    else interfaceLink_.reset();
  }
  return Vxi11Failure(error, count);
}

std::string Vxi11Backend::deviceName(Addr4882_t address) const {
  std::string name = settings_.interfaceName + "," + std::to_string(PrimaryAddress(address));
  if (unsigned secondary = address >> 8; secondary != 0) {
    if (secondary >= kSecondaryBase) secondary -= kSecondaryBase;
    name += "," + std::to_string(secondary);
  }
  return name;
}

Vxi11Backend::LinkOrFailure Vxi11Backend::makeLink(const std::string& name, bool enableSrq) {
  Create_LinkParms parms{kClientId, false, 0, const_cast<char*>(name.c_str())};
  Reply<Create_LinkResp, xdr_Create_LinkResp> reply;
  if (auto failure = rpc(create_link_1, parms, reply.value)) return {0, failure};
  if (reply.value.error != VXI11_OK) return {0, Vxi11Failure(reply.value.error)};
  const int lid = reply.value.lid;
  maxRecvSize_ = reply.value.maxRecvSize;
  if (!enableSrq || !interrupts_) return {lid, std::nullopt};
  const std::span<const std::uint8_t> handle = interrupts_->handle();
  Device_EnableSrqParms srq{lid, true, {static_cast<u_int>(handle.size()),
                                        reinterpret_cast<char*>(const_cast<std::uint8_t*>(handle.data()))}};
  Reply<Device_Error, xdr_Device_Error> enabled;
  if (auto failure = rpc(device_enable_srq_1, srq, enabled.value)) return {0, failure};
  if (enabled.value.error != VXI11_OK) {
    notice_("gpibdrv: vxi11 gateway " + settings_.endpoint.describe() + " will not send service requests (" +
            Vxi11ErrorText(enabled.value.error) + "); WaitSRQ asks for its bus status instead");
    interrupts_.reset();
  }
  return {lid, std::nullopt};
}

Vxi11Backend::LinkOrFailure Vxi11Backend::deviceLink(Addr4882_t address) {
  if (const auto found = links_.find(address); found != links_.end()) return {found->second, std::nullopt};
  const LinkOrFailure made = makeLink(deviceName(address), true);
  if (!made.failure) links_[address] = made.lid;
  return made;
}

Vxi11Backend::LinkOrFailure Vxi11Backend::interfaceLink() {
  if (interfaceLink_) return {*interfaceLink_, std::nullopt};
  const LinkOrFailure made = makeLink(settings_.interfaceName, false);
  if (!made.failure) interfaceLink_ = made.lid;
  return made;
}

std::optional<Outcome> Vxi11Backend::docmd(int command, std::string_view dataIn, int dataSize, std::string* reply) {
  const LinkOrFailure link = interfaceLink();
  if (link.failure) return link.failure;
  Device_DocmdParms parms{link.lid, 0, ioTimeout(), 0, command, true, dataSize,
                          {static_cast<u_int>(dataIn.size()), const_cast<char*>(dataIn.data())}};
  Reply<Device_DocmdResp, xdr_Device_DocmdResp> answer;
  if (auto failure = rpc(device_docmd_1, parms, answer.value)) return failure;
  if (answer.value.error != VXI11_OK) return refused(answer.value.error, std::nullopt, 0);
  if (reply) reply->assign(answer.value.data_out.data_out_val, answer.value.data_out.data_out_len);
  return std::nullopt;
}

std::optional<Outcome> Vxi11Backend::busStatus(int what, bool& value) {
  // The question is a 16-bit number, sent in network order, and so is the answer.
  const std::array<char, 2> question{0, static_cast<char>(what)};
  std::string answer;
  if (auto failure = docmd(VXI11_DOCMD_BUS_STATUS, {question.data(), question.size()}, 2, &answer)) return failure;
  value = std::any_of(answer.begin(), answer.end(), [](char c) { return c != 0; });
  return std::nullopt;
}

Outcome Vxi11Backend::writeChunks(int lid, Addr4882_t address, std::string_view message, bool end) {
  const std::size_t most = maxRecvSize_ > 0 ? maxRecvSize_ : kMinRecvSize;
  std::size_t done = 0;
  do {
    const std::size_t size = std::min(most, message.size() - done);
    const bool last = done + size == message.size();
    Device_WriteParms parms{lid, ioTimeout(), 0, last && end ? VXI11_FLAG_END : 0,
                            {static_cast<u_int>(size), const_cast<char*>(message.data() + done)}};
    Reply<Device_WriteResp, xdr_Device_WriteResp> reply;
    if (auto failure = rpc(device_write_1, parms, reply.value)) return *failure;
    if (reply.value.error != VXI11_OK) return refused(reply.value.error, address, static_cast<long>(done));
    // A gateway that takes nothing of a non-empty piece would keep us here for ever.
    if (reply.value.size == 0 && size > 0) return Failed(GPIB_EDVR, static_cast<long>(done));
    done += std::min<std::size_t>(reply.value.size, size);
  } while (done < message.size());
  return Completed(static_cast<long>(done));
}

Outcome Vxi11Backend::send(const Call& call, Waiter&) {
  if (auto failure = begin(call)) return *failure;
  // Bytes without an end wait on a local board for a later send; here they go at once, and
  // with none at all nothing crosses the bus.
  if (call.count == 0 && call.mode == GPIB_NULLend) return Completed();
  const LinkOrFailure link = deviceLink(call.address);
  if (link.failure) return *link.failure;
  // A new command: a service request latched before it was for the last one.
  if (interrupts_) interrupts_->clear();
  std::string message(reinterpret_cast<const char*>(call.sendBuffer), static_cast<std::size_t>(call.count));
  if (call.mode == GPIB_NLend) message += '\n';
  Outcome outcome = writeChunks(link.lid, call.address, message, call.mode != GPIB_NULLend);
  outcome.cnt = std::min(outcome.cnt, call.count);  // the linefeed the board adds is not the caller's
  return outcome;
}

Outcome Vxi11Backend::receive(const Call& call, Waiter&) {
  if (auto failure = begin(call)) return *failure;
  if (call.count == 0) return Completed();
  const LinkOrFailure link = deviceLink(call.address);
  if (link.failure) return *link.failure;
  const bool stopAtByte = call.mode != GPIB_STOPend;
  long received = 0;
  for (;;) {
    Device_ReadParms parms{link.lid, static_cast<u_int>(call.count - received), ioTimeout(), 0,
                           stopAtByte ? VXI11_FLAG_TERMCHRSET : 0, static_cast<char>(call.mode & 0xFF)};
    Reply<Device_ReadResp, xdr_Device_ReadResp> reply;
    if (auto failure = rpc(device_read_1, parms, reply.value)) return Failed(failure->err, received);
    // Never more than the caller's buffer holds, whatever the gateway sent.
    const long got = std::min<long>(reply.value.data.data_len, call.count - received);
    if (got > 0) std::memcpy(call.receiveBuffer + received, reply.value.data.data_val, static_cast<std::size_t>(got));
    received += got;
    if (reply.value.error != VXI11_OK) return refused(reply.value.error, call.address, received);
    if ((reply.value.reason & (VXI11_REASON_END | VXI11_REASON_CHR)) != 0) return {GPIB_CMPL | GPIB_END, 0, received};
    if (received >= call.count || (reply.value.reason & VXI11_REASON_REQCNT) != 0 || got == 0) {
      return Completed(received);
    }
  }
}

template <class Res>
std::optional<Outcome> Vxi11Backend::onDevice(const Call& call, enum clnt_stat (*stub)(Device_GenericParms*, Res*, CLIENT*),
                                              Res& res) {
  if (auto failure = begin(call)) return failure;
  const LinkOrFailure link = deviceLink(call.address);
  if (link.failure) return link.failure;
  Device_GenericParms parms{link.lid, 0, 0, ioTimeout()};
  if (auto failure = rpc(stub, parms, res)) return failure;
  if (res.error != VXI11_OK) return refused(res.error, call.address, 0);
  return std::nullopt;
}

Outcome Vxi11Backend::readStatusByte(const Call& call, Waiter&) {
  // The poll answers the service requests signalled so far; one the gateway signals with or
  // after its answer (SRQ still asserted) is a new one.
  if (interrupts_) interrupts_->clear();
  Reply<Device_ReadStbResp, xdr_Device_ReadStbResp> reply;
  if (auto failure = onDevice(call, device_readstb_1, reply.value)) return *failure;
  *call.result = reply.value.stb;
  return Completed(1);
}

Outcome Vxi11Backend::waitSrq(const Call& call, Waiter& waiter) {
  if (auto failure = begin(call)) return *failure;
  const auto deadline = std::chrono::steady_clock::now() + settings_.timeout;
  // Interrupts come only for links that asked for them, so before the first one the bus is asked.
  if (!interrupts_ || links_.empty()) return pollSrq(deadline, *call.result, waiter);
  if (interrupts_->pending()) return SrqOutcome(true, *call.result);
  // Most requests are up by the time the caller waits, but their interrupt may still be on
  // its way: one question settles it, and only a longer wait (a balance) is left to the channel.
  bool asserted = false;
  if (auto failure = busStatus(VXI11_BUS_STATUS_SRQ, asserted)) return *failure;
  if (asserted || waitForInterrupt(deadline, waiter)) return SrqOutcome(true, *call.result);
  // A request raised before the channel existed sends no interrupt: ask once more at the end.
  if (auto failure = busStatus(VXI11_BUS_STATUS_SRQ, asserted)) return *failure;
  return SrqOutcome(asserted, *call.result);
}

Outcome Vxi11Backend::testSrq(const Call& call, Waiter&) {
  if (auto failure = begin(call)) return *failure;
  // A request that has come through the interrupt channel stands until a poll answers it.
  bool asserted = interrupts_ && !links_.empty() && interrupts_->pending();
  if (!asserted) {
    if (auto failure = busStatus(VXI11_BUS_STATUS_SRQ, asserted)) return *failure;
  }
  *call.result = asserted ? 1 : 0;
  return {GPIB_CMPL | (asserted ? GPIB_SRQI : 0), 0, 0};
}

bool Vxi11Backend::waitForInterrupt(std::chrono::steady_clock::time_point deadline, Waiter& waiter) {
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (interrupts_->waitForSrq(std::min(deadline, now + kListenSlice))) return true;
    const auto listened = std::chrono::steady_clock::now();
    if (listened >= deadline) return false;
    // Another thread's routine runs meanwhile, and may find the gateway gone.
    waiter.until(std::min(deadline, listened + kLetOthersRun));
    if (!interrupts_) return false;
  }
}

Outcome Vxi11Backend::pollSrq(std::chrono::steady_clock::time_point deadline, short& result, Waiter& waiter) {
  std::chrono::milliseconds pause = kSrqPollFirst;
  for (;;) {
    bool asserted = false;
    if (auto failure = busStatus(VXI11_BUS_STATUS_SRQ, asserted)) return *failure;
    const auto now = std::chrono::steady_clock::now();
    if (asserted || now >= deadline) return SrqOutcome(asserted, result);
    waiter.sleepFor(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kSrqPollMost);
  }
}

Outcome Vxi11Backend::devClear(const Call& call, Waiter&) {
  Reply<Device_Error, xdr_Device_Error> reply;
  if (auto failure = onDevice(call, device_clear_1, reply.value)) return *failure;
  return Completed();
}

Outcome Vxi11Backend::findLstn(const Call& call, Waiter&) {
  if (auto failure = begin(call)) return *failure;
  long found = 0;
  for (const Addr4882_t* entry = call.padList; *entry != GPIB_NOADDR; ++entry) {
    if (PrimaryAddress(*entry) > kMaxPrimaryAddress) return Failed(GPIB_EARG, found);
    // Address the candidate as the only listener; a listener that is there holds NDAC.
    std::string commands{kUnlisten, static_cast<char>(kListenAddressBase | PrimaryAddress(*entry))};
    if (const unsigned secondary = *entry >> 8; secondary != 0) commands += static_cast<char>(secondary);
    bool listening = false;
    std::optional<Outcome> failure = docmd(VXI11_DOCMD_SEND_COMMAND, commands, 1, nullptr);
    if (!failure) failure = busStatus(VXI11_BUS_STATUS_NDAC, listening);
    if (failure) return Failed(failure->err, found);
    if (!listening) continue;
    if (found >= call.limit) return Failed(GPIB_ETAB, found);
    call.resultList[found++] = *entry;
  }
  return Completed(found);
}

Outcome Vxi11Backend::sendIfc(const Call& call, Waiter&) {
  if (auto failure = begin(call)) return *failure;
  if (auto failure = docmd(VXI11_DOCMD_IFC_CONTROL, {}, 0, nullptr)) return *failure;
  return Completed();
}

std::shared_ptr<Backend> MakeVxi11Backend(const BackendSetup& setup, std::string& problem) {
  Vxi11Settings settings;
  if (!ReadVxi11Settings(setup.settings.timeout, settings, problem)) return nullptr;
  return std::make_shared<Vxi11Backend>(std::move(settings), setup.notice);
}

}  // namespace gpibdrv
