// device_enable_srq and the interrupt channel's create_intr_chan / destroy_intr_chan.
#include "handlers.h"

namespace gateway {

Device_Error DeviceEnableSrq(GatewayState& gw, const Caller& caller, const Device_EnableSrqParms& parms) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(parms.handle.handle_val);
  const std::vector<std::uint8_t> handle(bytes, bytes + parms.handle.handle_len);
  return {gw.links.setSrq(caller.connection, parms.lid, parms.enable != 0, handle)};
}

Device_Error CreateIntrChan(GatewayState&, const Caller&, const Device_RemoteFunc&) {
  return {VXI11_ERR_NOT_SUPPORTED};
}

Device_Error DestroyIntrChan(GatewayState&, const Caller&) { return {VXI11_ERR_NOT_SUPPORTED}; }

}  // namespace gateway
