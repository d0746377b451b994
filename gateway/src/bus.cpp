#include "bus.h"

namespace gateway {
namespace {

struct Outcome16 {
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t count = 0;

  BusOutcome widen() const {
    return {static_cast<int>(static_cast<std::uint16_t>(sta)), static_cast<int>(err), static_cast<long>(count)};
  }
};

/// WaitSRQ or TestSRQ: the outcome, and whether SRQ was asserted.
BusOutcome AskSrq(void (*entry)(int, short*, std::int16_t*, std::int16_t*, std::int32_t*), int board, bool& asserted) {
  Outcome16 o;
  short result = 0;
  entry(board, &result, &o.sta, &o.err, &o.count);
  asserted = !(o.widen().failed()) && result != 0;
  return o.widen();
}

}  // namespace

BusOutcome BusWrite(const DeviceAddress& device, std::span<const std::uint8_t> data, bool end) {
  Outcome16 o;
  DllSend(device.board, device.busAddress(), data.data(), static_cast<long>(data.size()),
          end ? GPIB_DABend : GPIB_NULLend, &o.sta, &o.err, &o.count);
  return o.widen();
}

BusOutcome BusRead(const DeviceAddress& device, std::span<std::uint8_t> out, int termChar) {
  Outcome16 o;
  const int termination = termChar >= 0 && termChar <= 0xFF ? termChar : GPIB_STOPend;
  DllReceive(device.board, device.busAddress(), out.data(), static_cast<long>(out.size()), termination, &o.sta,
             &o.err, &o.count);
  return o.widen();
}

BusOutcome BusPoll(const DeviceAddress& device, std::uint8_t& stb) {
  Outcome16 o;
  short result = 0;
  DllReadStatusByte(device.board, device.busAddress(), &result, &o.sta, &o.err, &o.count);
  stb = static_cast<std::uint8_t>(result & 0xFF);
  return o.widen();
}

BusOutcome BusClear(const DeviceAddress& device) {
  Outcome16 o;
  DllDevClear(device.board, device.busAddress(), &o.sta, &o.err, &o.count);
  return o.widen();
}

BusOutcome BusFindListener(const DeviceAddress& device, bool& present) {
  Outcome16 o;
  const Addr4882_t list[2] = {device.busAddress(), GPIB_NOADDR};
  Addr4882_t found[1] = {GPIB_NOADDR};
  DllFindLstn(device.board, list, found, 1, &o.sta, &o.err, &o.count);
  present = !(o.widen().failed()) && o.count > 0;
  return o.widen();
}

BusOutcome BusInterfaceClear(int board) {
  Outcome16 o;
  DllSendIFC(board, &o.sta, &o.err, &o.count);
  return o.widen();
}

BusOutcome BusWaitSrq(int board, bool& asserted) { return AskSrq(DllWaitSRQ, board, asserted); }

BusOutcome BusTestSrq(int board, bool& asserted) { return AskSrq(DllTestSRQ, board, asserted); }

}  // namespace gateway
