// device_enable_srq and the interrupt channel's create_intr_chan / destroy_intr_chan.
#include "handlers.h"
#include "interrupt_channels.h"
#include "srq_monitor.h"

namespace gateway {

Device_Error DeviceEnableSrq(GatewayState& gw, const Caller& caller, const Device_EnableSrqParms& parms) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(parms.handle.handle_val);
  const std::vector<std::uint8_t> handle(bytes, bytes + parms.handle.handle_len);
  const int error = gw.links.setSrq(caller.connection, parms.lid, parms.enable != 0, handle);
  if (error != VXI11_OK) return {error};
  const std::optional<LinkInfo> link = gw.links.find(caller.connection, parms.lid);
  if (parms.enable && gw.srq && link) gw.srq->watch(link->device.board);
  return {VXI11_OK};
}

Device_Error CreateIntrChan(GatewayState& gw, const Caller& caller, const Device_RemoteFunc& parms) {
  if (!gw.interrupts) return {VXI11_ERR_NOT_SUPPORTED};
  return {gw.interrupts->create(caller.connection, caller.peer, parms)};
}

Device_Error DestroyIntrChan(GatewayState& gw, const Caller& caller) {
  if (!gw.interrupts) return {VXI11_ERR_NO_CHANNEL};
  return {gw.interrupts->destroy(caller.connection)};
}

void SignalSrq(GatewayState& gw, int board) {
  if (!gw.interrupts) return;
  for (const LinkInfo& link : gw.links.srqLinks(board)) gw.interrupts->signal(link.connection, link.srqHandle);
}

}  // namespace gateway
