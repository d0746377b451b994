#include "rpc_message.h"

namespace gateway {
namespace {

constexpr std::uint32_t kCall = 0;
constexpr std::uint32_t kReply = 1;
constexpr std::uint32_t kAccepted = 0;
constexpr std::uint32_t kDenied = 1;
constexpr std::uint32_t kRpcMismatch = 0;
constexpr std::uint32_t kRpcVersion = 2;
constexpr std::uint32_t kAuthNone = 0;
constexpr std::uint32_t kMaxAuthBytes = 400;  // the RPC protocol's limit on an auth body

constexpr std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

/// Skips an opaque_auth (flavor, length, body) at offset; false if it runs past the record.
bool SkipAuth(std::span<const std::uint8_t> record, std::size_t& offset) {
  if (record.size() < offset + 8) return false;
  const std::uint32_t length = GetWord(record, offset + 4);
  if (length > kMaxAuthBytes) return false;
  offset += 8 + Padded(length);
  return offset <= record.size();
}

void BeginReply(std::vector<std::uint8_t>& out, std::uint32_t xid, std::uint32_t replyStat) {
  out.assign(kRecordMarkBytes, 0);
  PutWord(out, xid);
  PutWord(out, kReply);
  PutWord(out, replyStat);
}

}  // namespace

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

std::uint32_t GetWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
         (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

CallParse ParseCallHeader(std::span<const std::uint8_t> record, CallHeader& header) {
  if (record.size() < 8) return CallParse::Unreadable;
  header.xid = GetWord(record, 0);
  if (GetWord(record, 4) != kCall) return CallParse::NotCall;
  if (record.size() < 24) return CallParse::Garbage;
  header.rpcVersion = GetWord(record, 8);
  header.program = GetWord(record, 12);
  header.version = GetWord(record, 16);
  header.procedure = GetWord(record, 20);
  std::size_t offset = 24;
  if (!SkipAuth(record, offset) || !SkipAuth(record, offset)) return CallParse::Garbage;
  header.argsOffset = offset;
  return CallParse::Ok;
}

void BeginCall(std::vector<std::uint8_t>& out, std::uint32_t xid, std::uint32_t program, std::uint32_t version,
               std::uint32_t procedure) {
  out.assign(kRecordMarkBytes, 0);
  for (std::uint32_t word : {xid, kCall, kRpcVersion, program, version, procedure, kAuthNone, 0u, kAuthNone, 0u}) {
    PutWord(out, word);
  }
}

void AppendXdr(std::vector<std::uint8_t>& out, xdrproc_t proc, void* value) {
  const std::size_t start = out.size();
  out.resize(start + xdr_sizeof(proc, value));
  XDR xdr;
  xdrmem_create(&xdr, reinterpret_cast<char*>(out.data() + start), static_cast<u_int>(out.size() - start), XDR_ENCODE);
  proc(&xdr, value);
  xdr_destroy(&xdr);
}

void SealRecord(std::vector<std::uint8_t>& out) {
  const auto length = static_cast<std::uint32_t>(out.size() - kRecordMarkBytes) | 0x80000000u;
  for (std::size_t i = 0; i < kRecordMarkBytes; ++i) out[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
}

void BeginAcceptedReply(std::vector<std::uint8_t>& out, std::uint32_t xid, AcceptStat stat) {
  BeginReply(out, xid, kAccepted);
  PutWord(out, kAuthNone);  // verifier: AUTH_NONE, empty
  PutWord(out, 0);
  PutWord(out, static_cast<std::uint32_t>(stat));
}

void ProgMismatchReply(std::vector<std::uint8_t>& out, std::uint32_t xid, std::uint32_t version) {
  BeginAcceptedReply(out, xid, AcceptStat::ProgMismatch);
  PutWord(out, version);
  PutWord(out, version);
}

void RpcMismatchReply(std::vector<std::uint8_t>& out, std::uint32_t xid) {
  BeginReply(out, xid, kDenied);
  PutWord(out, kRpcMismatch);
  PutWord(out, kRpcVersion);
  PutWord(out, kRpcVersion);
}

}  // namespace gateway
