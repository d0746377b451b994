// device_abort, the abort channel's procedure. It arrives on a connection of its own, so the
// link is looked up by the client host rather than by connection.
#include "handlers.h"

namespace gateway {

Device_Error DeviceAbort(GatewayState& gw, const Caller& caller, const Device_Link& lid) {
  const std::optional<LinkInfo> link = gw.links.findForPeer(caller.peer, lid);
  if (!link) return {VXI11_ERR_INVALID_LINK};
  if (gw.calls) gw.calls->abort(link->connection, lid);
  return {VXI11_OK};
}

}  // namespace gateway
