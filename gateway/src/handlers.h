// The VXI-11 procedures as plain functions: decoded arguments in, the reply out, no socket.
// The RPC layer (dispatch.h) decodes a call, runs one of these and encodes its result; a test
// or a fuzz target can call them directly.
#pragma once

#include "gateway_state.h"
#include "vxi11.h"

namespace gateway {

Create_LinkResp CreateLink(GatewayState& gw, const Caller& caller, const Create_LinkParms& parms);
Device_Error DestroyLink(GatewayState& gw, const Caller& caller, const Device_Link& lid);
Device_WriteResp DeviceWrite(GatewayState& gw, const Caller& caller, const Device_WriteParms& parms);
Device_ReadResp DeviceRead(GatewayState& gw, const Caller& caller, const Device_ReadParms& parms);
Device_ReadStbResp DeviceReadStb(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms);
Device_Error DeviceTrigger(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms);
Device_Error DeviceClear(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms);
Device_Error DeviceRemote(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms);
Device_Error DeviceLocal(GatewayState& gw, const Caller& caller, const Device_GenericParms& parms);
Device_Error DeviceLock(GatewayState& gw, const Caller& caller, const Device_LockParms& parms);
Device_Error DeviceUnlock(GatewayState& gw, const Caller& caller, const Device_Link& lid);
Device_Error DeviceEnableSrq(GatewayState& gw, const Caller& caller, const Device_EnableSrqParms& parms);
Device_DocmdResp DeviceDocmd(GatewayState& gw, const Caller& caller, const Device_DocmdParms& parms);
Device_Error CreateIntrChan(GatewayState& gw, const Caller& caller, const Device_RemoteFunc& parms);
Device_Error DestroyIntrChan(GatewayState& gw, const Caller& caller);
/// SRQ rose on the board: device_intr_srq to every link there with SRQ enabled.
void SignalSrq(GatewayState& gw, int board);

/// The abort channel's one procedure.
Device_Error DeviceAbort(GatewayState& gw, const Caller& caller, const Device_Link& lid);

}  // namespace gateway
