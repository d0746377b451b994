// device_docmd on an interface link ("gpibN"): command bytes, bus status, interface clear and
// the bus address, carried out with the board driver's routines. What the driver has no
// routine for (ATN and REN control, pass control, another bus address) is not supported.
#include "bus.h"
#include "error_map.h"
#include "handler_support.h"
#include "handlers.h"
#include "srq_monitor.h"

namespace gateway {
namespace {

// The board's own GPIB address, as the board driver leaves it.
constexpr int kBoardAddress = 0;

struct DocmdResult {
  int error = VXI11_OK;
  std::vector<std::uint8_t> data;
};

/// The 16-bit argument of a docmd (bus status value, bus address), in the byte order given.
std::optional<int> Argument16(const Device_DocmdParms& parms) {
  if (parms.data_in.data_in_len != 2 || parms.datasize != 2) return std::nullopt;
  const auto* in = reinterpret_cast<const std::uint8_t*>(parms.data_in.data_in_val);
  return parms.network_order ? (in[0] << 8) | in[1] : (in[1] << 8) | in[0];
}

std::vector<std::uint8_t> Value16(int value, bool networkOrder) {
  const auto high = static_cast<std::uint8_t>(value >> 8);
  const auto low = static_cast<std::uint8_t>(value & 0xFF);
  return networkOrder ? std::vector<std::uint8_t>{high, low} : std::vector<std::uint8_t>{low, high};
}

/// Device clears for the clears the command bytes asked for. A clear reaches only a device
/// that is there, as the command bytes on a real bus would; an absent one is no error.
int CarryOut(int board, const Addressing& next) {
  std::vector<int> targets = next.selectedClears;
  if (next.universalClear) {
    for (int pad = 0; pad <= kMaxAddress; ++pad) targets.push_back(pad);
  }
  for (const int pad : targets) {
    const DeviceAddress device{.board = board, .primary = pad};
    bool present = false;
    BusFindListener(device, present);
    if (!present) continue;
    const int error = Vxi11Error(BusClear(device));
    if (error != VXI11_OK) return error;
  }
  return VXI11_OK;
}

DocmdResult SendCommand(GatewayState& gw, int board, const Device_DocmdParms& parms) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(parms.data_in.data_in_val), parms.data_in.data_in_len);
  std::lock_guard<std::mutex> lock(gw.addressingMutex);
  Addressing& state = gw.addressing[static_cast<std::size_t>(board)];
  const std::optional<Addressing> next = ApplyCommandBytes(state, bytes);
  if (!next) return {VXI11_ERR_NOT_SUPPORTED, {}};
  const int error = CarryOut(board, *next);
  state = *next;
  state.selectedClears.clear();
  state.universalClear = false;
  if (gw.srq) gw.srq->afterCall(board, !next->selectedClears.empty() || next->universalClear);
  return {error, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

/// NDAC is held by any addressed listener that is there.
bool ListenerHolds(GatewayState& gw, int board) {
  std::set<int> listeners;
  {
    std::lock_guard<std::mutex> lock(gw.addressingMutex);
    listeners = gw.addressing[static_cast<std::size_t>(board)].listeners;
  }
  for (const int pad : listeners) {
    bool present = false;
    BusFindListener(DeviceAddress{.board = board, .primary = pad}, present);
    if (present) return true;
  }
  return false;
}

std::optional<int> BusStatus(GatewayState& gw, int board, int which) {
  switch (which) {
    case VXI11_BUS_STATUS_REMOTE:
      return 0;  // the board driver never asserts REN
    case VXI11_BUS_STATUS_SRQ:
      return SrqMonitor::asserted(board) ? 1 : 0;
    case VXI11_BUS_STATUS_NDAC:
      return ListenerHolds(gw, board) ? 1 : 0;
    case VXI11_BUS_STATUS_SYSTEM_CONTROLLER:
      return 1;
    case VXI11_BUS_STATUS_CONTROLLER_IN_CHARGE: {
      bool present = false;
      const BusOutcome outcome = BusFindListener(DeviceAddress{.board = board, .primary = kBoardAddress}, present);
      return outcome.failed() && outcome.err == GPIB_ECIC ? 0 : 1;
    }
    case VXI11_BUS_STATUS_TALKER: {
      std::lock_guard<std::mutex> lock(gw.addressingMutex);
      return gw.addressing[static_cast<std::size_t>(board)].talker == kBoardAddress ? 1 : 0;
    }
    case VXI11_BUS_STATUS_LISTENER: {
      std::lock_guard<std::mutex> lock(gw.addressingMutex);
      return gw.addressing[static_cast<std::size_t>(board)].listeners.contains(kBoardAddress) ? 1 : 0;
    }
    case VXI11_BUS_STATUS_BUS_ADDRESS:
      return kBoardAddress;
    default:
      return std::nullopt;
  }
}

DocmdResult InterfaceClear(GatewayState& gw, int board) {
  const int error = Vxi11Error(BusInterfaceClear(board));
  {
    std::lock_guard<std::mutex> lock(gw.addressingMutex);
    gw.addressing[static_cast<std::size_t>(board)] = Addressing{};
  }
  if (gw.srq) gw.srq->afterCall(board, true);
  return {error, {}};
}

DocmdResult Run(GatewayState& gw, int board, const Device_DocmdParms& parms) {
  switch (parms.cmd) {
    case VXI11_DOCMD_SEND_COMMAND:
      return SendCommand(gw, board, parms);
    case VXI11_DOCMD_BUS_STATUS: {
      const std::optional<int> which = Argument16(parms);
      const std::optional<int> value = which ? BusStatus(gw, board, *which) : std::nullopt;
      if (!value) return {VXI11_ERR_PARAMETER, {}};
      return {VXI11_OK, Value16(*value, parms.network_order)};
    }
    case VXI11_DOCMD_IFC_CONTROL:
      return InterfaceClear(gw, board);
    case VXI11_DOCMD_BUS_ADDRESS: {
      const std::optional<int> address = Argument16(parms);
      if (!address || *address > kMaxAddress) return {VXI11_ERR_PARAMETER, {}};
      if (*address != kBoardAddress) return {VXI11_ERR_NOT_SUPPORTED, {}};
      return {VXI11_OK, Value16(*address, parms.network_order)};
    }
    default:  // ATN control, REN control, pass control and commands of other interfaces
      return {VXI11_ERR_NOT_SUPPORTED, {}};
  }
}

}  // namespace

Device_DocmdResp DeviceDocmd(GatewayState& gw, const Caller& caller, const Device_DocmdParms& parms) {
  LinkInfo link;
  Device_DocmdResp resp{};
  resp.error = Admit(gw, caller, parms.lid, parms.flags, parms.lock_timeout, link);
  if (resp.error != VXI11_OK) return resp;
  if (!link.device.interface) {
    resp.error = VXI11_ERR_NOT_SUPPORTED;
    return resp;
  }
  StartIo(caller, parms.io_timeout);
  DocmdResult result = Run(gw, link.device.board, parms);
  resp.error = result.error;
  if (caller.replyData && result.error == VXI11_OK) {
    *caller.replyData = std::move(result.data);
    resp.data_out.data_out_val = reinterpret_cast<char*>(caller.replyData->data());
    resp.data_out.data_out_len = static_cast<u_int>(caller.replyData->size());
  }
  return resp;
}

}  // namespace gateway
