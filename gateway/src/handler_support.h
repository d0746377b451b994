// Steps every I/O handler shares: find the caller's link and wait out another link's lock.
#pragma once

#include "gateway_state.h"
#include "vxi11.h"

namespace gateway {

inline LockRequest IoLockRequest(const Caller& caller, Device_Flags flags, unsigned lockTimeoutMs) {
  return {.wait = (flags & VXI11_FLAG_WAITLOCK) != 0, .timeoutMs = lockTimeoutMs, .cancel = caller.control};
}

/// VXI11_OK with the link once the caller may use its device, else the error to reply.
inline int Admit(GatewayState& gw, const Caller& caller, Device_Link lid, Device_Flags flags, unsigned lockTimeoutMs,
                 LinkInfo& link) {
  return gw.links.admit(caller.connection, lid, IoLockRequest(caller, flags, lockTimeoutMs), link);
}

/// Arms the caller's I/O time-out watch just before the bus I/O starts.
inline void StartIo(const Caller& caller, unsigned ioTimeoutMs) {
  if (caller.control) caller.control->startIo(ioTimeoutMs);
}

}  // namespace gateway
