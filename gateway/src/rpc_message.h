// ONC RPC call and reply headers (version 2) over a record's bytes. The gateway reads the call
// header itself so that a malformed or truncated message is refused before any argument is
// decoded, and credentials are skipped, not allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <rpc/rpc.h>

namespace gateway {

struct CallHeader {
  std::uint32_t xid = 0;
  std::uint32_t rpcVersion = 0;
  std::uint32_t program = 0;
  std::uint32_t version = 0;
  std::uint32_t procedure = 0;
  std::size_t argsOffset = 0;  // where the arguments start in the record
};

enum class CallParse {
  Ok,
  Unreadable,  // not even an id and a message type: nothing to answer
  NotCall, // a reply or unknown message type: ignored, as the standard says
  Garbage  // a call whose header is cut short or malformed: refused with GARBAGE_ARGS
};

CallParse ParseCallHeader(std::span<const std::uint8_t> record, CallHeader& header);

/// accept_stat values of an accepted reply.
enum class AcceptStat : std::uint32_t { Success = 0, ProgUnavail = 1, ProgMismatch = 2, ProcUnavail = 3, GarbageArgs = 4, SystemErr = 5 };

/// Starts a reply: four bytes left for the record mark, then the accepted-reply header.
void BeginAcceptedReply(std::vector<std::uint8_t>& out, std::uint32_t xid, AcceptStat stat);
/// A program-mismatch reply naming the one version served.
void ProgMismatchReply(std::vector<std::uint8_t>& out, std::uint32_t xid, std::uint32_t version);
/// A denied reply for an RPC version other than 2.
void RpcMismatchReply(std::vector<std::uint8_t>& out, std::uint32_t xid);

/// Starts a call with no credentials (AUTH_NONE), four bytes left for the record mark.
void BeginCall(std::vector<std::uint8_t>& out, std::uint32_t xid, std::uint32_t program, std::uint32_t version,
               std::uint32_t procedure);
/// Appends value encoded by an XDR routine.
void AppendXdr(std::vector<std::uint8_t>& out, xdrproc_t proc, void* value);
/// Fills in the record mark of a record built by BeginCall or BeginAcceptedReply (one fragment).
void SealRecord(std::vector<std::uint8_t>& out);

/// Procedure number of device_intr_srq on the interrupt channel.
inline constexpr std::uint32_t kDeviceIntrSrq = 30;

/// Big-endian 32-bit word helpers.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word);
std::uint32_t GetWord(std::span<const std::uint8_t> bytes, std::size_t offset);

/// Bytes of the record mark at the front of every reply buffer.
inline constexpr std::size_t kRecordMarkBytes = 4;

}  // namespace gateway
