// One RPC call record in, one reply record out: the call header checked, the arguments
// checked against the record and decoded with the generated XDR routines, the procedure run,
// its result encoded. No socket here: the server feeds records, and so can a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gateway_state.h"

namespace gateway {

struct Program;
/// The core channel (device links and I/O) and the abort channel.
const Program& CoreProgram();
const Program& AbortProgram();

/// What became of one call, for the log line.
struct CallOutcome {
  const char* procedure = "?";  // the procedure's name, or "?" when none was run
  int error = -1;               // the VXI-11 error in the reply; -1: not a VXI-11 reply
  LinkId lid = 0;
  std::uint32_t xid = 0;
  std::uint32_t procedureNumber = 0;
};

/// Handles one call record. reply receives the whole reply record (record mark included),
/// or is left empty when the message deserves no answer. truncated: the record was longer
/// than the gateway accepts and only its start is here; a known procedure then gets its
/// parameter-error reply.
CallOutcome HandleCall(GatewayState& gw, const Caller& caller, const Program& program,
                       std::span<const std::uint8_t> record, bool truncated, std::vector<std::uint8_t>& reply);

/// The reply record of procedure number proc carrying only the error code (every VXI-11
/// result starts with it); empty when the program has no such procedure. For an answer
/// given before the handler finished (abort, time-out).
void ErrorReply(const Program& program, std::uint32_t proc, std::uint32_t xid, int error,
                std::vector<std::uint8_t>& reply);

/// The link a call record works on (its first argument) when its procedure takes one; also
/// its transaction id and procedure number, as far as the header gives them.
std::optional<LinkId> CallLink(const Program& program, std::span<const std::uint8_t> record, std::uint32_t& xid,
                               std::uint32_t& proc);

/// Longest record the server reads whole for these limits: the largest write plus headers.
std::size_t MaxRecordBytes(const Limits& limits);

}  // namespace gateway
