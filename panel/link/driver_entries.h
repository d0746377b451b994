// The board driver's Dll entries as the panel binds them: the driver is loaded by its file
// name and each entry bound by name at its first use.
#pragma once

#include <gpibdrv/gpib_user.h>

namespace panel::driver {

/// DllSend ... DllSendIFC, each bound on its first call through these functions.
decltype(&::DllSend) Send();
decltype(&::DllReceive) Receive();
decltype(&::DllReadStatusByte) ReadStatusByte();
decltype(&::DllWaitSRQ) WaitSRQ();
decltype(&::DllDevClear) DevClear();
decltype(&::DllFindLstn) FindLstn();
decltype(&::DllSendIFC) SendIFC();

}  // namespace panel::driver
