#include "dispatch.h"

#include <type_traits>

#include "handlers.h"
#include "rpc_message.h"

namespace gateway {

template <class T>
using XdrFn = bool_t (*)(XDR*, T*);

using Invoker = int (*)(GatewayState&, const Caller&, XDR&, std::vector<std::uint8_t>&, CallOutcome&);
using ErrorEncoder = void (*)(std::vector<std::uint8_t>&, std::uint32_t, int);

struct Procedure {
  std::uint32_t number;
  const char* name;
  std::uint32_t fixedWords;  // 32-bit words of the arguments before a variable-length field
  bool trailingVar;          // the arguments end with opaque or string data
  bool linkFirst;            // the first argument is the link the call works on
  Invoker invoke;
  ErrorEncoder errorReply;
};

struct Program {
  std::uint32_t number;
  std::uint32_t version;
  std::span<const Procedure> procedures;
};

namespace {

constexpr int kGarbage = -2;

constexpr std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

template <class T, XdrFn<T> Xdr>
void Append(std::vector<std::uint8_t>& out, T& value) {
  AppendXdr(out, reinterpret_cast<xdrproc_t>(Xdr), &value);
}

/// No arguments (the null procedure, destroy_intr_chan).
struct Nothing {};
bool_t XdrNothing(XDR*, Nothing*) { return TRUE; }

template <class Args>
constexpr bool HasLink() {
  return std::is_same_v<Args, Device_Link> || requires(const Args& args) { args.lid; };
}

template <class Args>
LinkId LinkOf(const Args& args) {
  if constexpr (std::is_same_v<Args, Device_Link>) {
    return args;
  } else if constexpr (requires { args.lid; }) {
    return args.lid;
  } else {
    return 0;
  }
}

template <class Args, XdrFn<Args> DecodeArgs, class Result, XdrFn<Result> EncodeResult,
          Result (*Handler)(GatewayState&, const Caller&, const Args&)>
int Invoke(GatewayState& gw, const Caller& caller, XDR& in, std::vector<std::uint8_t>& out, CallOutcome& outcome) {
  Args args{};
  const auto free = reinterpret_cast<xdrproc_t>(DecodeArgs);
  if (!DecodeArgs(&in, &args)) {
    xdr_free(free, reinterpret_cast<char*>(&args));
    return kGarbage;
  }
  outcome.lid = LinkOf(args);
  Result result = Handler(gw, caller, args);
  xdr_free(free, reinterpret_cast<char*>(&args));
  if constexpr (requires { result.lid; }) outcome.lid = result.lid;
  BeginAcceptedReply(out, outcome.xid, AcceptStat::Success);
  Append<Result, EncodeResult>(out, result);
  return result.error;
}

template <class Result, XdrFn<Result> EncodeResult>
void EncodeError(std::vector<std::uint8_t>& out, std::uint32_t xid, int error) {
  Result result{};
  result.error = error;
  BeginAcceptedReply(out, xid, AcceptStat::Success);
  Append<Result, EncodeResult>(out, result);
}

int NullProcedure(GatewayState&, const Caller&, XDR&, std::vector<std::uint8_t>& out, CallOutcome& outcome) {
  BeginAcceptedReply(out, outcome.xid, AcceptStat::Success);
  return -1;
}

Device_Error DestroyIntrChanCall(GatewayState& gw, const Caller& caller, const Nothing&) {
  return DestroyIntrChan(gw, caller);
}

#define KX_PROC(num, name, words, var, Args, xdrArgs, Result, xdrResult, handler)                           \
  Procedure {                                                                                            \
    num, name, words, var, HasLink<Args>(), &Invoke<Args, xdrArgs, Result, xdrResult, handler>,              \
        &EncodeError<Result, xdrResult>                                                                      \
  }

const Procedure kCore[] = {
    Procedure{0, "null", 0, false, false, &NullProcedure, nullptr},
    KX_PROC(10, "create_link", 3, true, Create_LinkParms, xdr_Create_LinkParms, Create_LinkResp, xdr_Create_LinkResp, CreateLink),
    KX_PROC(11, "device_write", 4, true, Device_WriteParms, xdr_Device_WriteParms, Device_WriteResp, xdr_Device_WriteResp, DeviceWrite),
    KX_PROC(12, "device_read", 6, false, Device_ReadParms, xdr_Device_ReadParms, Device_ReadResp, xdr_Device_ReadResp, DeviceRead),
    KX_PROC(13, "device_readstb", 4, false, Device_GenericParms, xdr_Device_GenericParms, Device_ReadStbResp, xdr_Device_ReadStbResp, DeviceReadStb),
    KX_PROC(14, "device_trigger", 4, false, Device_GenericParms, xdr_Device_GenericParms, Device_Error, xdr_Device_Error, DeviceTrigger),
    KX_PROC(15, "device_clear", 4, false, Device_GenericParms, xdr_Device_GenericParms, Device_Error, xdr_Device_Error, DeviceClear),
    KX_PROC(16, "device_remote", 4, false, Device_GenericParms, xdr_Device_GenericParms, Device_Error, xdr_Device_Error, DeviceRemote),
    KX_PROC(17, "device_local", 4, false, Device_GenericParms, xdr_Device_GenericParms, Device_Error, xdr_Device_Error, DeviceLocal),
    KX_PROC(18, "device_lock", 3, false, Device_LockParms, xdr_Device_LockParms, Device_Error, xdr_Device_Error, DeviceLock),
    KX_PROC(19, "device_unlock", 1, false, Device_Link, xdr_Device_Link, Device_Error, xdr_Device_Error, DeviceUnlock),
    KX_PROC(20, "device_enable_srq", 2, true, Device_EnableSrqParms, xdr_Device_EnableSrqParms, Device_Error, xdr_Device_Error, DeviceEnableSrq),
    KX_PROC(22, "device_docmd", 7, true, Device_DocmdParms, xdr_Device_DocmdParms, Device_DocmdResp, xdr_Device_DocmdResp, DeviceDocmd),
    KX_PROC(23, "destroy_link", 1, false, Device_Link, xdr_Device_Link, Device_Error, xdr_Device_Error, DestroyLink),
    KX_PROC(25, "create_intr_chan", 5, false, Device_RemoteFunc, xdr_Device_RemoteFunc, Device_Error, xdr_Device_Error, CreateIntrChan),
    KX_PROC(26, "destroy_intr_chan", 0, false, Nothing, XdrNothing, Device_Error, xdr_Device_Error, DestroyIntrChanCall),
};

const Procedure kAbort[] = {
    Procedure{0, "null", 0, false, false, &NullProcedure, nullptr},
    KX_PROC(1, "device_abort", 1, false, Device_Link, xdr_Device_Link, Device_Error, xdr_Device_Error, DeviceAbort),
};

#undef KX_PROC

const Program kCoreProgram{DEVICE_CORE, DEVICE_CORE_VERSION, kCore};
const Program kAbortProgram{DEVICE_ASYNC, DEVICE_ASYNC_VERSION, kAbort};

const Procedure* FindProcedure(const Program& program, std::uint32_t number) {
  for (const Procedure& proc : program.procedures) {
    if (proc.number == number) return &proc;
  }
  return nullptr;
}

/// The arguments fit the record: the fixed words are there and a variable field's length
/// does not run past its end (the XDR routines would allocate that length before reading).
bool ArgumentsFit(const Procedure& proc, std::span<const std::uint8_t> args) {
  const std::size_t fixed = 4 * std::size_t{proc.fixedWords};
  if (!proc.trailingVar) return args.size() >= fixed;
  if (args.size() < fixed + 4) return false;
  return Padded(GetWord(args, fixed)) <= args.size() - fixed - 4;
}

int RunProcedure(GatewayState& gw, const Caller& caller, const Procedure& proc, std::span<const std::uint8_t> args,
                 std::vector<std::uint8_t>& reply, CallOutcome& outcome) {
  if (!ArgumentsFit(proc, args)) return kGarbage;
  XDR xdr;
  xdrmem_create(&xdr, const_cast<char*>(reinterpret_cast<const char*>(args.data())), static_cast<u_int>(args.size()),
                XDR_DECODE);
  const int result = proc.invoke(gw, caller, xdr, reply, outcome);
  xdr_destroy(&xdr);
  return result;
}

}  // namespace

const Program& CoreProgram() { return kCoreProgram; }
const Program& AbortProgram() { return kAbortProgram; }

std::size_t MaxRecordBytes(const Limits& limits) { return limits.maxWrite + 4096; }

CallOutcome HandleCall(GatewayState& gw, const Caller& caller, const Program& program,
                       std::span<const std::uint8_t> record, bool truncated, std::vector<std::uint8_t>& reply) {
  reply.clear();
  CallOutcome outcome;
  CallHeader header;
  const CallParse parse = ParseCallHeader(record, header);
  outcome.xid = header.xid;
  outcome.procedureNumber = header.procedure;
  if (parse == CallParse::Unreadable || parse == CallParse::NotCall) return outcome;
  if (parse == CallParse::Garbage) {
    BeginAcceptedReply(reply, header.xid, AcceptStat::GarbageArgs);
  } else if (header.rpcVersion != 2) {
    RpcMismatchReply(reply, header.xid);
  } else if (header.program != program.number) {
    BeginAcceptedReply(reply, header.xid, AcceptStat::ProgUnavail);
  } else if (header.version != program.version) {
    ProgMismatchReply(reply, header.xid, program.version);
  } else if (const Procedure* proc = FindProcedure(program, header.procedure); !proc) {
    BeginAcceptedReply(reply, header.xid, AcceptStat::ProcUnavail);
  } else {
    outcome.procedure = proc->name;
    if (truncated && proc->errorReply) {
      outcome.error = VXI11_ERR_PARAMETER;
      proc->errorReply(reply, header.xid, outcome.error);
    } else {
      outcome.error = RunProcedure(gw, caller, *proc, record.subspan(header.argsOffset), reply, outcome);
      if (outcome.error == kGarbage) {
        outcome.error = -1;
        BeginAcceptedReply(reply, header.xid, AcceptStat::GarbageArgs);
      }
    }
  }
  SealRecord(reply);
  return outcome;
}

std::optional<LinkId> CallLink(const Program& program, std::span<const std::uint8_t> record, std::uint32_t& xid,
                               std::uint32_t& proc) {
  CallHeader header;
  const CallParse parse = ParseCallHeader(record, header);
  xid = header.xid;
  proc = header.procedure;
  const Procedure* procedure = parse == CallParse::Ok ? FindProcedure(program, header.procedure) : nullptr;
  if (!procedure || !procedure->linkFirst || record.size() < header.argsOffset + 4) return std::nullopt;
  return static_cast<LinkId>(GetWord(record, header.argsOffset));
}

void ErrorReply(const Program& program, std::uint32_t proc, std::uint32_t xid, int error,
                std::vector<std::uint8_t>& reply) {
  reply.clear();
  const Procedure* procedure = FindProcedure(program, proc);
  if (!procedure || !procedure->errorReply) return;
  procedure->errorReply(reply, xid, error);
  SealRecord(reply);
}

}  // namespace gateway
