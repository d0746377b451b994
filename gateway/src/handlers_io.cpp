// device_write, device_read, device_readstb and the generic device procedures.
#include "bus.h"
#include "error_map.h"
#include "handler_support.h"
#include "handlers.h"
#include "srq_monitor.h"

namespace gateway {
namespace {

// The board driver sets END in ibsta both for EOI and for the end-of-string byte, so a read
// that stopped at the termination character reports CHR alone: the client asked to stop there,
// and a message end claimed in the middle of a reply would make it drop the rest.
int ReadReason(const BusOutcome& outcome, const Device_ReadParms& parms, std::span<const std::uint8_t> data) {
  int reason = 0;
  const bool termSet = (parms.flags & VXI11_FLAG_TERMCHRSET) != 0;
  if (termSet && !data.empty() && data.back() == static_cast<std::uint8_t>(parms.termChar)) {
    reason |= VXI11_REASON_CHR;
  } else if (outcome.sta & GPIB_END) {
    reason |= VXI11_REASON_END;
  }
  if (data.size() == parms.requestSize) reason |= VXI11_REASON_REQCNT;
  return reason;
}

/// Runs a generic procedure's bus step on the admitted link of an instrument.
template <class Step>
Device_Error OnInstrument(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms, Step step) {
  LinkInfo link;
  const int error = Admit(gw, caller, parms.lid, parms.flags, parms.lock_timeout, link);
  if (error != VXI11_OK) return {error};
  StartIo(caller, parms.io_timeout);
  return {step(link.device)};
}

}  // namespace

Device_WriteResp DeviceWrite(GatewayState& gw, const Caller& caller, const Device_WriteParms& parms) {
  LinkInfo link;
  Device_WriteResp resp{};
  resp.error = Admit(gw, caller, parms.lid, parms.flags, parms.lock_timeout, link);
  if (resp.error != VXI11_OK) return resp;
  if (link.device.interface || parms.data.data_len > gw.limits.maxWrite) {
    resp.error = VXI11_ERR_PARAMETER;
    return resp;
  }
  const std::span data(reinterpret_cast<const std::uint8_t*>(parms.data.data_val), parms.data.data_len);
  StartIo(caller, parms.io_timeout);
  const BusOutcome outcome = BusWrite(link.device, data, (parms.flags & VXI11_FLAG_END) != 0);
  if (gw.srq) gw.srq->afterCall(link.device.board, false);
  resp.error = Vxi11Error(outcome);
  resp.size = static_cast<unsigned>(outcome.count);
  return resp;
}

Device_ReadResp DeviceRead(GatewayState& gw, const Caller& caller, const Device_ReadParms& parms) {
  LinkInfo link;
  Device_ReadResp resp{};
  resp.error = Admit(gw, caller, parms.lid, parms.flags, parms.lock_timeout, link);
  if (resp.error != VXI11_OK) return resp;
  if (link.device.interface || !caller.replyData) {
    resp.error = VXI11_ERR_PARAMETER;
    return resp;
  }
  // A request beyond the cap gets at most the cap, without the REQCNT reason, as the standard
  // lets a device answer with less: the client reads again. One client here asks for 5 MiB on
  // every read, so refusing such requests would lock it out.
  std::vector<std::uint8_t>& buffer = *caller.replyData;
  buffer.resize(std::min<std::size_t>(parms.requestSize, gw.limits.maxRead));
  const int termChar = (parms.flags & VXI11_FLAG_TERMCHRSET) ? static_cast<std::uint8_t>(parms.termChar) : -1;
  StartIo(caller, parms.io_timeout);
  const BusOutcome outcome = BusRead(link.device, buffer, termChar);
  if (gw.srq) gw.srq->afterCall(link.device.board, false);
  const std::size_t got = std::min(buffer.size(), static_cast<std::size_t>(std::max(0L, outcome.count)));
  resp.error = Vxi11Error(outcome);
  resp.reason = resp.error == VXI11_OK ? ReadReason(outcome, parms, std::span(buffer.data(), got)) : 0;
  resp.data.data_val = reinterpret_cast<char*>(buffer.data());
  resp.data.data_len = static_cast<u_int>(got);
  return resp;
}

Device_ReadStbResp DeviceReadStb(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms) {
  Device_ReadStbResp resp{};
  const Device_Error error = OnInstrument(gw, caller, parms, [&](const DeviceAddress& device) {
    if (device.interface) return VXI11_ERR_NOT_SUPPORTED;
    std::uint8_t stb = 0;
    const int code = Vxi11Error(BusPoll(device, stb));
    resp.stb = stb;
    if (gw.srq) gw.srq->afterCall(device.board, true);
    return code;
  });
  resp.error = error.error;
  return resp;
}

Device_Error DeviceClear(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms) {
  return OnInstrument(gw, caller, parms, [&](const DeviceAddress& device) {
    if (device.interface) return VXI11_ERR_NOT_SUPPORTED;
    const int error = Vxi11Error(BusClear(device));
    if (gw.srq) gw.srq->afterCall(device.board, true);
    return error;
  });
}

// The board driver has no routine for a group execute trigger or for the REN line, so these
// cannot reach the bus: the client is told so instead of being told they worked.
Device_Error DeviceTrigger(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms) {
  return OnInstrument(gw, caller, parms, [](const DeviceAddress&) { return VXI11_ERR_NOT_SUPPORTED; });
}

Device_Error DeviceRemote(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms) {
  return OnInstrument(gw, caller, parms, [](const DeviceAddress&) { return VXI11_ERR_NOT_SUPPORTED; });
}

Device_Error DeviceLocal(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms) {
  return OnInstrument(gw, caller, parms, [](const DeviceAddress&) { return VXI11_ERR_NOT_SUPPORTED; });
}

}  // namespace gateway
