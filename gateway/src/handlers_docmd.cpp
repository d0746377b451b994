// device_docmd on an interface link.
#include "handlers.h"

namespace gateway {

Device_DocmdResp DeviceDocmd(GatewayState&, const Caller&, const Device_DocmdParms&) {
  Device_DocmdResp resp{};
  resp.error = VXI11_ERR_NOT_SUPPORTED;
  return resp;
}

}  // namespace gateway
