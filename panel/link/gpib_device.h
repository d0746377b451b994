// The instrument as the board driver sees it, the panel's ASCII link to it, and one wrapper
// per driver routine the panel uses. Each wrapper makes exactly one call of the driver's Dll
// entry and leaves the outcome in the device record; none checks it (callers read ibsta).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gpibdrv/gpib_user.h"

namespace panel {

/// ibsta: the call failed; iberr says why.
constexpr std::int16_t kGpibErr = static_cast<std::int16_t>(GPIB_ERR);
/// iberr: the board is not controller-in-charge.
constexpr std::int16_t kIberrEcic = GPIB_ECIC;
/// Send end mode: a linefeed with EOI follows the last byte.
constexpr std::int16_t kEndModeNlEoi = GPIB_NLend;
/// Receive termination: stop at EOI or after the requested count.
constexpr std::int16_t kTermStopEnd = GPIB_STOPend;
/// Terminator of a driver address list.
constexpr std::uint16_t kNoAddress = GPIB_NOADDR;

/// The instrument on the bus and the outcome of the last driver call made through it.
struct GpibDevice {
  std::int16_t ud = 0;      ///< board index
  std::int16_t iAddr = 0;   ///< address; primary address in the low byte
  std::int16_t ibsta = 0;   ///< status word of the last call; kGpibErr = failed
  std::int16_t iberr = 0;   ///< error code of the last call (meaningful with kGpibErr)
  std::int32_t ibcntl = 0;  ///< byte count of the last call
};

/// The panel's ASCII connection to the instrument and the outcome of its last transaction.
struct InstrumentLink {
  GpibDevice Gpib;
  std::int32_t lSendCount = 0;   ///< ibcntl after the last send
  std::int32_t lRecvCount = 0;   ///< ibcntl after the last receive
  std::int16_t iErrStep = 0;     ///< failing step of the last transaction; 0 = none
  std::int16_t iStatusByte = 0;  ///< last status byte without 0x40; 0 after an early failure
};

/// True when the last call through dev failed.
inline bool Failed(const GpibDevice& dev) { return (dev.ibsta & kGpibErr) != 0; }

/// Sends sText with the given end mode (DllSend).
void BusSend(GpibDevice& dev, std::string_view sText, std::int16_t iEndMode);
/// Reads up to lCount bytes into sBuf in place (DllReceive): received bytes replace the
/// first characters, the rest keeps its content, the length does not change. The count
/// handed to the driver never exceeds sBuf's length.
void BusReceive(GpibDevice& dev, std::string& sBuf, std::int32_t lCount, std::int16_t iTerm);
/// Serial poll (DllReadStatusByte); iStb receives the status byte.
void BusReadStatusByte(GpibDevice& dev, std::int16_t& iStb);
/// Waits for a service request on the board (DllWaitSRQ); iSrq non-zero = request seen.
void BusWaitSRQ(GpibDevice& dev, std::int16_t& iSrq);
/// Interface clear on the board (DllSendIFC): makes it controller-in-charge.
void BusSendIFC(GpibDevice& dev);
/// Device clear of the instrument (DllDevClear).
void BusDevClear(GpibDevice& dev);

/// iFindStatus of BusFindListener: found.
constexpr std::int16_t kFindOk = 0;
/// iFindStatus: nothing (or something else) answered at the instrument's address.
constexpr std::int16_t kFindNoListener = -2;
/// iFindStatus: the board was not controller-in-charge and the interface clear failed.
constexpr std::int16_t kFindIfcFailed = -3;
/// iFindStatus: the listener search failed (also after the interface clear).
constexpr std::int16_t kFindFailed = -4;

/// Looks for a listener at the instrument's primary address (DllFindLstn), with one
/// interface clear and retry when the board is not controller-in-charge. Returns 1 when the
/// instrument answers, else 0; iFindStatus receives kFindOk or the reason.
std::int16_t BusFindListener(GpibDevice& dev, std::int16_t& iFindStatus);

}  // namespace panel
