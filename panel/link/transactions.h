// The panel's three ASCII transactions. Each sends one command, reads its reply when it has
// one, waits for the instrument's service request and serial-polls it; a status byte of
// exactly 0x40 (request service, no error bits) is success. The outcome stays in the link;
// nothing is reported here (callers call ReportCommandError next).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/gpib_device.h"

namespace panel {

/// iErrStep values: the step of a transaction that failed.
constexpr std::int16_t kStepNone = 0;
constexpr std::int16_t kStepSend = 1;
constexpr std::int16_t kStepReceive = 2;
constexpr std::int16_t kStepWaitSrq = 3;
constexpr std::int16_t kStepNoSrq = 4;
constexpr std::int16_t kStepReadStatus = 5;
constexpr std::int16_t kStepInstrumentError = 6;
constexpr std::int16_t kStepNoResponse = 100;  ///< polled query: the poll after the send
/// A query whose reply has a fixed length got fewer bytes, although the transaction itself
/// completed; set by the command layer, not by the transactions.
constexpr std::int16_t kStepShortReply = 101;

/// Status byte bit: the instrument requests service (command complete).
constexpr std::int16_t kStbRqs = GPIB_RQS;

/// A command without reply: send, wait for the service request, serial poll.
void SendCommand(InstrumentLink& link, std::string_view sCmd);
/// A query: sReply is the caller's buffer, pre-filled to at least lCount characters.
void SendQuery(InstrumentLink& link, std::string_view sCmd, std::string& sReply,
               std::int32_t lCount);
/// A query that first checks with a serial poll right after the send that the system is
/// there (step 100 when that poll fails); used for the system query "Q2".
void SendPolledQuery(InstrumentLink& link, std::string_view sCmd, std::string& sReply,
                     std::int32_t lCount);

}  // namespace panel
