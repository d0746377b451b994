// Call records straight into the dispatcher: well-formed calls get their procedure's reply,
// malformed, truncated and foreign messages get the RPC protocol's refusal or no answer, and
// nothing is decoded past the record.
#include <cstring>

#include "dispatch.h"
#include "gateway_fixture.h"
#include "rpc_message.h"

namespace {

using gateway::AcceptStat;
using gateway::GetWord;
using gateway::PutWord;
using Bytes = std::vector<std::uint8_t>;

Bytes CallHeaderBytes(std::uint32_t proc, std::uint32_t prog = DEVICE_CORE, std::uint32_t vers = 1,
                      std::uint32_t rpcvers = 2) {
  Bytes b;
  for (std::uint32_t w : {0x1234u, 0u, rpcvers, prog, vers, proc, 0u, 0u, 0u, 0u}) PutWord(b, w);
  return b;
}

Bytes With(Bytes b, std::initializer_list<std::uint32_t> words) {
  for (std::uint32_t w : words) PutWord(b, w);
  return b;
}

class Dispatch : public gwtest::GatewayTest {
 protected:
  /// Runs the record; returns the reply without its record mark (empty: no reply).
  Bytes run(const Bytes& record, bool truncated = false, const gateway::Program& program = gateway::CoreProgram()) {
    Bytes reply;
    gateway::HandleCall(gw, client(1), program, record, truncated, reply);
    if (reply.empty()) return reply;
    EXPECT_EQ(GetWord(reply, 0), 0x80000000u | static_cast<std::uint32_t>(reply.size() - 4));
    return Bytes(reply.begin() + 4, reply.end());
  }
};

// Word offsets in an accepted reply: xid, REPLY, MSG_ACCEPTED, verifier (2), accept_stat, body.
constexpr std::size_t kAcceptStat = 20;
constexpr std::size_t kBody = 24;

TEST_F(Dispatch, NullProcedureSucceedsOnBothChannels) {
  for (const gateway::Program* program : {&gateway::CoreProgram(), &gateway::AbortProgram()}) {
    const std::uint32_t prog = program == &gateway::CoreProgram() ? DEVICE_CORE : DEVICE_ASYNC;
    const Bytes reply = run(CallHeaderBytes(0, prog), false, *program);
    ASSERT_EQ(reply.size(), 24u);
    EXPECT_EQ(GetWord(reply, 0), 0x1234u);
    EXPECT_EQ(GetWord(reply, 4), 1u);
    EXPECT_EQ(GetWord(reply, kAcceptStat), 0u);
  }
}

TEST_F(Dispatch, CreateLinkRecordGivesTheLinkReply) {
  Bytes call = With(CallHeaderBytes(10), {7, 0, 0, 8});
  for (char c : std::string("gpib0,29")) call.push_back(static_cast<std::uint8_t>(c));
  const Bytes reply = run(call);
  ASSERT_EQ(reply.size(), kBody + 16);
  EXPECT_EQ(GetWord(reply, kBody), static_cast<std::uint32_t>(VXI11_OK));
  EXPECT_NE(GetWord(reply, kBody + 4), 0u);
  EXPECT_EQ(GetWord(reply, kBody + 12), 1024u);
}

TEST_F(Dispatch, MalformedMessagesAreRefusedTheWayTheProtocolSays) {
  struct Case {
    const char* what;
    Bytes record;
    int acceptStat;  // -1: no reply at all; -2: denied (RPC version mismatch)
  };
  Bytes longAuth = CallHeaderBytes(0);
  longAuth.resize(28);
  PutWord(longAuth, 1000);  // credential body longer than the protocol allows
  Bytes cutAuth = CallHeaderBytes(0);
  cutAuth.resize(36);
  PutWord(cutAuth, 64);  // verifier body that is not there
  const Case cases[] = {
      {"empty", {}, -1},
      {"three bytes", {1, 2, 3}, -1},
      {"an id and nothing else", With({}, {0x1234}), -1},
      {"a reply, not a call", With({}, {0x1234, 1, 0, 0}), -1},
      {"header cut short", With({}, {0x1234, 0, 2, DEVICE_CORE}), static_cast<int>(AcceptStat::GarbageArgs)},
      {"credential too long", longAuth, static_cast<int>(AcceptStat::GarbageArgs)},
      {"verifier past the end", cutAuth, static_cast<int>(AcceptStat::GarbageArgs)},
      {"RPC version 3", CallHeaderBytes(0, DEVICE_CORE, 1, 3), -2},
      {"another program", CallHeaderBytes(0, 100003), static_cast<int>(AcceptStat::ProgUnavail)},
      {"version 2", CallHeaderBytes(0, DEVICE_CORE, 2), static_cast<int>(AcceptStat::ProgMismatch)},
      {"unknown procedure", CallHeaderBytes(21), static_cast<int>(AcceptStat::ProcUnavail)},
      {"abort procedure on the core channel", CallHeaderBytes(1), static_cast<int>(AcceptStat::ProcUnavail)},
      {"read with two of six words", With(CallHeaderBytes(12), {1, 2}), static_cast<int>(AcceptStat::GarbageArgs)},
      {"name length past the record", With(CallHeaderBytes(10), {7, 0, 0, 0xFFFFFFF0u, 0}),
       static_cast<int>(AcceptStat::GarbageArgs)},
      {"write data past the record", With(CallHeaderBytes(11), {1, 0, 0, 8, 4000, 1}),
       static_cast<int>(AcceptStat::GarbageArgs)},
      {"SRQ handle over 40 bytes", With(CallHeaderBytes(20), {1, 1, 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       static_cast<int>(AcceptStat::GarbageArgs)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes reply = run(c.record);
    if (c.acceptStat == -1) {
      EXPECT_TRUE(reply.empty());
    } else if (c.acceptStat == -2) {
      ASSERT_EQ(reply.size(), 24u);
      EXPECT_EQ(GetWord(reply, 8), 1u);  // MSG_DENIED
      EXPECT_EQ(GetWord(reply, 16), 2u);
    } else {
      ASSERT_GE(reply.size(), kBody);
      EXPECT_EQ(GetWord(reply, kAcceptStat), static_cast<std::uint32_t>(c.acceptStat));
    }
  }
  EXPECT_EQ(gw.links.size(), 0u);
  EXPECT_TRUE(instrument->messages().empty());
}

TEST_F(Dispatch, ATruncatedWriteGetsTheParameterErrorAndSendsNothing) {
  const Create_LinkResp created = link(client(1), "gpib0,29");
  const Bytes call = With(CallHeaderBytes(11), {static_cast<std::uint32_t>(created.lid), 0, 0, 8, 100000});
  const Bytes reply = run(call, true);
  ASSERT_EQ(reply.size(), kBody + 8);
  EXPECT_EQ(GetWord(reply, kAcceptStat), 0u);
  EXPECT_EQ(GetWord(reply, kBody), static_cast<std::uint32_t>(VXI11_ERR_PARAMETER));
  EXPECT_TRUE(instrument->messages().empty());
}

TEST_F(Dispatch, CallLinkNamesTheLinkOfEveryProcedureThatTakesOne) {
  std::uint32_t xid = 0;
  std::uint32_t proc = 0;
  EXPECT_EQ(gateway::CallLink(gateway::CoreProgram(), With(CallHeaderBytes(12), {42, 1, 2, 3, 4, 5}), xid, proc), 42);
  EXPECT_EQ(proc, 12u);
  EXPECT_EQ(gateway::CallLink(gateway::CoreProgram(), With(CallHeaderBytes(10), {42, 0, 0, 0}), xid, proc),
            std::nullopt);
  EXPECT_EQ(gateway::CallLink(gateway::AbortProgram(), With(CallHeaderBytes(1, DEVICE_ASYNC), {9}), xid, proc), 9);
}

}  // namespace
