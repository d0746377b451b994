#include "link/transactions.h"

namespace panel {

namespace {

// Records a failing step; every failure before the closing poll leaves no status byte.
void Fail(InstrumentLink& link, std::int16_t step) {
  link.iErrStep = step;
  link.iStatusByte = 0;
}

void Begin(InstrumentLink& link) {
  link.iErrStep = kStepNone;
  link.iStatusByte = 0;
}

bool Send(InstrumentLink& link, std::string_view sCmd) {
  BusSend(link.Gpib, sCmd, kEndModeNlEoi);
  link.lSendCount = link.Gpib.ibcntl;
  if (Failed(link.Gpib)) {
    Fail(link, kStepSend);
    return false;
  }
  return true;
}

bool Poll(InstrumentLink& link, std::int16_t& stb, std::int16_t failStep) {
  BusReadStatusByte(link.Gpib, stb);
  if (Failed(link.Gpib)) {
    Fail(link, failStep);
    return false;
  }
  return true;
}

bool Receive(InstrumentLink& link, std::string& sReply, std::int32_t lCount) {
  BusReceive(link.Gpib, sReply, lCount, kTermStopEnd);
  link.lRecvCount = link.Gpib.ibcntl;
  if (Failed(link.Gpib)) {
    Fail(link, kStepReceive);
    return false;
  }
  return true;
}

// The instrument requests service once it has finished the command; the serial poll then
// tells whether it found an error. Anything but exactly 0x40 is a failure.
void Complete(InstrumentLink& link) {
  std::int16_t srq = 0;
  BusWaitSRQ(link.Gpib, srq);
  if (Failed(link.Gpib)) {
    Fail(link, kStepWaitSrq);
    return;
  }
  if (srq == 0) {
    Fail(link, kStepNoSrq);
    return;
  }
  std::int16_t stb = 0;
  if (!Poll(link, stb, kStepReadStatus)) {
    return;
  }
  if (stb != kStbRqs) {
    link.iErrStep = kStepInstrumentError;
  }
  link.iStatusByte = static_cast<std::int16_t>(stb & ~kStbRqs);
}

}  // namespace

void SendCommand(InstrumentLink& link, std::string_view sCmd) {
  Begin(link);
  if (Send(link, sCmd)) {
    Complete(link);
  }
}

void SendQuery(InstrumentLink& link, std::string_view sCmd, std::string& sReply,
               std::int32_t lCount) {
  Begin(link);
  if (Send(link, sCmd) && Receive(link, sReply, lCount)) {
    Complete(link);
  }
}

void SendPolledQuery(InstrumentLink& link, std::string_view sCmd, std::string& sReply,
                     std::int32_t lCount) {
  Begin(link);
  if (!Send(link, sCmd)) {
    return;
  }
  // A poll straight after the send shows whether any system is on the bus at all before the
  // reply is awaited.
  std::int16_t stb = 0;
  if (!Poll(link, stb, kStepNoResponse)) {
    return;
  }
  if (Receive(link, sReply, lCount)) {
    Complete(link);
  }
}

}  // namespace panel
