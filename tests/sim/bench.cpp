#include "bench.h"

#include <gtest/gtest.h>

#include <cstdio>

#ifdef SIMTEST_THROUGH_DRIVER
#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#endif

namespace simtest {

#ifdef SIMTEST_THROUGH_DRIVER

namespace simbus = gpibdrv::simbus;
constexpr Addr4882_t kAddress = 29;
constexpr long kLongestReply = 256;

Bench::Bench(sim::RackConfig config)
    : device(std::make_shared<sim::Rack>(std::move(config))), rack(*device) {
  simbus::Reset();
  simbus::SetTimeout(std::chrono::milliseconds(60));
  simbus::InstallDevice(0, device);
}

Bench::~Bench() { simbus::Reset(); }

Exchange Bench::send(std::string_view message) {
  Exchange e;
  Send(0, kAddress, message.data(), static_cast<long>(message.size()), GPIB_NLend);
  EXPECT_EQ(ibsta & GPIB_ERR, 0) << "Send " << message;
  // A reply is pending exactly while the instrument holds back its service request.
  if (!rack.srqTime(Clock::now())) {
    std::string buf(static_cast<std::size_t>(kLongestReply), '\0');
    Receive(0, kAddress, buf.data(), kLongestReply, GPIB_STOPend);
    buf.resize(static_cast<std::size_t>(ibcntl));
    e.reply = buf;
  }
  short srq = 0;
  WaitSRQ(0, &srq);
  e.srq = srq != 0;
  short status = 0;
  ReadStatusByte(0, kAddress, &status);
  e.status = static_cast<std::uint8_t>(status);
  return e;
}

#else

Bench::Bench(sim::RackConfig config)
    : device(std::make_shared<sim::Rack>(std::move(config))), rack(*device) {}

Bench::~Bench() = default;

Exchange Bench::send(std::string_view message) {
  rack.onMessage(message, now);
  Exchange e;
  e.reply = readAll();
  const auto when = rack.srqTime(now);
  e.srq = when.has_value();
  if (when && *when > now) now = *when;
  e.status = rack.onSerialPoll(now);
  return e;
}

#endif

void Bench::setUp(const std::vector<std::string>& messages) {
  for (const std::string& m : messages) {
    const Exchange e = send(m);
    ASSERT_EQ(e.status, 0x40) << "set-up message " << m;
  }
}

std::vector<int> Bench::samples(int n) {
  const Exchange e = send("R1D" + std::to_string(n));
  std::vector<int> out;
  for (std::size_t i = 0; i + 1 < e.reply.size(); i += 2) {
    const auto hi = static_cast<std::uint8_t>(e.reply[i]);
    const auto lo = static_cast<std::uint8_t>(e.reply[i + 1]);
    out.push_back(static_cast<std::int16_t>((hi << 8) | lo));
  }
  return out;
}

std::string Header(bool read, int channel, int opcode) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%02x%04x%02x", read ? '<' : '>', channel / 16,
                1u << (channel % 16), opcode);
  return text;
}

}  // namespace simtest
