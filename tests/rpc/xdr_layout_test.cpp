// The generated XDR routines put each field where the standard puts it: every integer, bool and
// char as one big-endian 32-bit word, variable data as a length word and the bytes padded to a
// multiple of four. A field out of order or of the wrong width here breaks every real client.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vxi11.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put(Bytes &b, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(word >> shift));
}

template <class T>
Bytes encode(xdrproc_t proc, T &value) {
  Bytes out(512);
  XDR xdr;
  xdrmem_create(&xdr, reinterpret_cast<char *>(out.data()), static_cast<u_int>(out.size()), XDR_ENCODE);
  EXPECT_TRUE(proc(&xdr, &value));
  out.resize(xdr_getpos(&xdr));
  xdr_destroy(&xdr);
  return out;
}

template <class T>
bool decode(xdrproc_t proc, Bytes bytes, T &value) {
  XDR xdr;
  xdrmem_create(&xdr, reinterpret_cast<char *>(bytes.data()), static_cast<u_int>(bytes.size()), XDR_DECODE);
  const bool ok = proc(&xdr, &value);
  xdr_destroy(&xdr);
  return ok;
}

TEST(Vxi11Xdr, CreateLinkRequestIsIdLockTimeoutAndPaddedName) {
  char name[] = "gpib0,29";
  Create_LinkParms parms{};
  parms.clientId = 0x1234;
  parms.lockDevice = 1;
  parms.lock_timeout = 10000;
  parms.device = name;
  Bytes want;
  for (uint32_t w : {0x1234u, 1u, 10000u, 8u}) put(want, w);
  want.insert(want.end(), name, name + 8);
  EXPECT_EQ(encode(reinterpret_cast<xdrproc_t>(xdr_Create_LinkParms), parms), want);
}

TEST(Vxi11Xdr, ReadRequestCarriesTermCharAsAWord) {
  Device_ReadParms parms{7, 1024, 2000, 0, VXI11_FLAG_TERMCHRSET, '\n'};
  Bytes want;
  for (uint32_t w : {7u, 1024u, 2000u, 0u, 0x80u, 0x0Au}) put(want, w);
  EXPECT_EQ(encode(reinterpret_cast<xdrproc_t>(xdr_Device_ReadParms), parms), want);
}

TEST(Vxi11Xdr, ReadReplyDecodesErrorReasonAndData) {
  Bytes wire;
  for (uint32_t w : {0u, 4u, 5u}) put(wire, w);
  for (const char c : std::string("12.5\n\0\0\0", 8)) wire.push_back(static_cast<uint8_t>(c));
  Device_ReadResp resp{};
  ASSERT_TRUE(decode(reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), wire, resp));
  EXPECT_EQ(resp.reason, VXI11_REASON_END);
  ASSERT_EQ(resp.data.data_len, 5u);
  EXPECT_EQ(std::memcmp(resp.data.data_val, "12.5\n", 5), 0);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reinterpret_cast<char *>(&resp));
}

TEST(Vxi11Xdr, SrqHandleLongerThanFortyBytesIsRefused) {
  Bytes wire;
  for (uint32_t w : {3u, 1u, 44u}) put(wire, w);
  wire.resize(wire.size() + 44, 'h');
  Device_EnableSrqParms parms{};
  EXPECT_FALSE(decode(reinterpret_cast<xdrproc_t>(xdr_Device_EnableSrqParms), wire, parms));
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_Device_EnableSrqParms), reinterpret_cast<char *>(&parms));
}

TEST(Vxi11Xdr, ProgramNumbersAreTheStandards) {
  EXPECT_EQ(DEVICE_CORE, 0x0607AFu);
  EXPECT_EQ(DEVICE_ASYNC, 0x0607B0u);
  EXPECT_EQ(DEVICE_INTR, 0x0607B1u);
}

}  // namespace
