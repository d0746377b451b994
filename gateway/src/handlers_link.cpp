// create_link, destroy_link, device_lock and device_unlock.
#include "bus.h"
#include "handler_support.h"
#include "handlers.h"

namespace gateway {
namespace {

/// create_link's check that an instrument answers at the address. A board that is not
/// controller-in-charge cannot search; the link is made anyway, so that the client can take
/// control with an interface clear on the interface link.
int CheckPresent(const DeviceAddress& device) {
  if (device.interface) return VXI11_OK;
  bool present = false;
  const BusOutcome outcome = BusFindListener(device, present);
  if (outcome.failed() && outcome.err == GPIB_ECIC) return VXI11_OK;
  return present ? VXI11_OK : VXI11_ERR_NOT_ACCESSIBLE;
}

}  // namespace

Create_LinkResp CreateLink(GatewayState& gw, const Caller& caller, const Create_LinkParms& parms) {
  Create_LinkResp resp{};
  resp.abortPort = gw.abortPort;
  resp.maxRecvSize = gw.limits.maxRecvSize;
  const ParsedName name = ParseDeviceName(parms.device ? parms.device : "", gw.defaultDevice);
  if (!name.address) {
    resp.error = name.error == NameError::Invalid ? VXI11_ERR_INVALID_ADDRESS : VXI11_ERR_NOT_ACCESSIBLE;
    return resp;
  }
  resp.error = CheckPresent(*name.address);
  if (resp.error != VXI11_OK) return resp;
  LinkId id = 0;
  resp.error = gw.links.create(caller.connection, caller.peer, *name.address, id);
  if (resp.error != VXI11_OK) return resp;
  if (parms.lockDevice) {
    const LockRequest wait{.wait = true, .timeoutMs = parms.lock_timeout, .cancel = caller.control};
    resp.error = gw.links.lock(caller.connection, id, wait);
    if (resp.error != VXI11_OK) {
      gw.links.destroy(caller.connection, id);
      return resp;
    }
  }
  resp.lid = id;
  return resp;
}

Device_Error DestroyLink(GatewayState& gw, const Caller& caller, const Device_Link& lid) {
  return {gw.links.destroy(caller.connection, lid)};
}

Device_Error DeviceLock(GatewayState& gw, const Caller& caller, const Device_LockParms& parms) {
  return {gw.links.lock(caller.connection, parms.lid, IoLockRequest(caller, parms.flags, parms.lock_timeout))};
}

Device_Error DeviceUnlock(GatewayState& gw, const Caller& caller, const Device_Link& lid) {
  return {gw.links.unlock(caller.connection, lid)};
}

}  // namespace gateway
