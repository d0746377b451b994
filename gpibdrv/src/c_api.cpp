// The exported C routines and the panel's Dll entries. Each builds its Call and hands it to
// the driver's front end; the Dll entries also copy the outcome into the caller's variables.
#include <cstdint>

#include "driver.h"

extern "C" {
GPIBDRV_API int ibsta = 0;
GPIBDRV_API int iberr = 0;
GPIBDRV_API int ibcnt = 0;
GPIBDRV_API long ibcntl = 0;

// The driver's own storage of the globals. A program that links the driver and reads ibsta
// directly gets a copy of it in the executable, and our references to ibsta then lead to that
// copy; a loader that binds "ibsta" by name still gets this original. Both are kept up to date.
extern int ownIbsta __attribute__((alias("ibsta"), visibility("hidden")));
extern int ownIberr __attribute__((alias("iberr"), visibility("hidden")));
extern int ownIbcnt __attribute__((alias("ibcnt"), visibility("hidden")));
extern long ownIbcntl __attribute__((alias("ibcntl"), visibility("hidden")));
}

namespace gpibdrv {

void PublishGlobals(const Outcome& outcome) {
  ibsta = ownIbsta = outcome.sta;
  iberr = ownIberr = outcome.err;
  ibcntl = ownIbcntl = outcome.cnt;
  ibcnt = ownIbcnt = static_cast<int>(outcome.cnt);
}

namespace {

Call SendCall(const char* entry, int board, Addr4882_t address, const void* buffer, long count, int eotmode) {
  Call call{.routine = Routine::Send, .entry = entry, .board = board, .address = address, .addressed = true};
  call.sendBuffer = static_cast<const std::uint8_t*>(buffer);
  call.count = count;
  call.mode = eotmode;
  return call;
}

Call ReceiveCall(const char* entry, int board, Addr4882_t address, void* buffer, long count, int termination) {
  Call call{.routine = Routine::Receive, .entry = entry, .board = board, .address = address, .addressed = true};
  call.receiveBuffer = static_cast<std::uint8_t*>(buffer);
  call.count = count;
  call.mode = termination;
  return call;
}

Call StatusByteCall(const char* entry, int board, Addr4882_t address, short* result) {
  Call call{.routine = Routine::ReadStatusByte, .entry = entry, .board = board, .address = address, .addressed = true};
  call.result = result;
  return call;
}

Call SrqCall(Routine routine, const char* entry, int board, short* result) {
  Call call{.routine = routine, .entry = entry, .board = board};
  call.result = result;
  return call;
}

Call DevClearCall(const char* entry, int board, Addr4882_t address) {
  return Call{.routine = Routine::DevClear, .entry = entry, .board = board, .address = address, .addressed = true};
}

Call FindLstnCall(const char* entry, int board, const Addr4882_t* padList, Addr4882_t* resultList, int limit) {
  Call call{.routine = Routine::FindLstn, .entry = entry, .board = board};
  call.padList = padList;
  call.resultList = resultList;
  call.limit = limit;
  return call;
}

Call SendIfcCall(const char* entry, int board) {
  return Call{.routine = Routine::SendIFC, .entry = entry, .board = board};
}

void Run(const Call& call) { Driver::instance().run(call); }

/// The Dll entries' outcome variables; a null pointer is simply not written.
void RunInto(const Call& call, std::int16_t* sta, std::int16_t* err, std::int32_t* cntl) {
  const Outcome outcome = Driver::instance().run(call);
  // The status word is 16 bits wide; ERR (0x8000) lands in the sign bit of the caller's int16.
  if (sta) *sta = static_cast<std::int16_t>(static_cast<std::uint16_t>(outcome.sta));
  if (err) *err = static_cast<std::int16_t>(outcome.err);
  if (cntl) *cntl = static_cast<std::int32_t>(outcome.cnt);
}

}  // namespace
}  // namespace gpibdrv

using namespace gpibdrv;

extern "C" {

void Send(int board, Addr4882_t address, const void* buffer, long count, int eotmode) {
  Run(SendCall("Send", board, address, buffer, count, eotmode));
}

void Receive(int board, Addr4882_t address, void* buffer, long count, int termination) {
  Run(ReceiveCall("Receive", board, address, buffer, count, termination));
}

void ReadStatusByte(int board, Addr4882_t address, short* result) {
  Run(StatusByteCall("ReadStatusByte", board, address, result));
}

void WaitSRQ(int board, short* result) { Run(SrqCall(Routine::WaitSRQ, "WaitSRQ", board, result)); }

void TestSRQ(int board, short* result) { Run(SrqCall(Routine::TestSRQ, "TestSRQ", board, result)); }

void DevClear(int board, Addr4882_t address) { Run(DevClearCall("DevClear", board, address)); }

void FindLstn(int board, const Addr4882_t* padList, Addr4882_t* resultList, int limit) {
  Run(FindLstnCall("FindLstn", board, padList, resultList, limit));
}

void SendIFC(int board) { Run(SendIfcCall("SendIFC", board)); }

void DllSend(int board, Addr4882_t address, const void* buffer, long count, int eotmode, int16_t* sta,
             int16_t* err, int32_t* cntl) {
  RunInto(SendCall("DllSend", board, address, buffer, count, eotmode), sta, err, cntl);
}

void DllReceive(int board, Addr4882_t address, void* buffer, long count, int termination, int16_t* sta,
                int16_t* err, int32_t* cntl) {
  RunInto(ReceiveCall("DllReceive", board, address, buffer, count, termination), sta, err, cntl);
}

void DllReadStatusByte(int board, Addr4882_t address, short* result, int16_t* sta, int16_t* err, int32_t* cntl) {
  RunInto(StatusByteCall("DllReadStatusByte", board, address, result), sta, err, cntl);
}

void DllWaitSRQ(int board, short* result, int16_t* sta, int16_t* err, int32_t* cntl) {
  RunInto(SrqCall(Routine::WaitSRQ, "DllWaitSRQ", board, result), sta, err, cntl);
}

void DllTestSRQ(int board, short* result, int16_t* sta, int16_t* err, int32_t* cntl) {
  RunInto(SrqCall(Routine::TestSRQ, "DllTestSRQ", board, result), sta, err, cntl);
}

void DllDevClear(int board, Addr4882_t address, int16_t* sta, int16_t* err, int32_t* cntl) {
  RunInto(DevClearCall("DllDevClear", board, address), sta, err, cntl);
}

void DllFindLstn(int board, const Addr4882_t* padList, Addr4882_t* resultList, int limit, int16_t* sta,
                 int16_t* err, int32_t* cntl) {
  RunInto(FindLstnCall("DllFindLstn", board, padList, resultList, limit), sta, err, cntl);
}

void DllSendIFC(int board, int16_t* sta, int16_t* err, int32_t* cntl) {
  RunInto(SendIfcCall("DllSendIFC", board), sta, err, cntl);
}

}  // extern "C"
