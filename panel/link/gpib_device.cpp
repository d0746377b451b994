#include "link/gpib_device.h"

#include <algorithm>
#include <array>

#include "link/driver_entries.h"

namespace panel {

namespace {

Addr4882_t Address(const GpibDevice& dev) { return static_cast<Addr4882_t>(dev.iAddr); }

// The primary address as the listener search lists it.
Addr4882_t PrimaryAddress(const GpibDevice& dev) {
  return static_cast<Addr4882_t>(Address(dev) & 0xFF);
}

// One listener search for the primary address; true when the driver call succeeded.
bool FindOnce(GpibDevice& dev, Addr4882_t& found) {
  const std::array<Addr4882_t, 2> list{PrimaryAddress(dev), kNoAddress};
  found = 0;
  driver::FindLstn()(dev.ud, list.data(), &found, 1, &dev.ibsta, &dev.iberr, &dev.ibcntl);
  return !Failed(dev);
}

}  // namespace

void BusSend(GpibDevice& dev, std::string_view sText, std::int16_t iEndMode) {
  driver::Send()(dev.ud, Address(dev), sText.data(), static_cast<long>(sText.size()), iEndMode,
                 &dev.ibsta, &dev.iberr, &dev.ibcntl);
}

void BusReceive(GpibDevice& dev, std::string& sBuf, std::int32_t lCount, std::int16_t iTerm) {
  // The driver writes into the caller's text in place; it must never write past it.
  const auto count = std::clamp<long>(lCount, 0, static_cast<long>(sBuf.size()));
  driver::Receive()(dev.ud, Address(dev), sBuf.data(), count, iTerm, &dev.ibsta, &dev.iberr,
                    &dev.ibcntl);
}

void BusReadStatusByte(GpibDevice& dev, std::int16_t& iStb) {
  driver::ReadStatusByte()(dev.ud, Address(dev), &iStb, &dev.ibsta, &dev.iberr, &dev.ibcntl);
}

void BusWaitSRQ(GpibDevice& dev, std::int16_t& iSrq) {
  driver::WaitSRQ()(dev.ud, &iSrq, &dev.ibsta, &dev.iberr, &dev.ibcntl);
}

void BusSendIFC(GpibDevice& dev) { driver::SendIFC()(dev.ud, &dev.ibsta, &dev.iberr, &dev.ibcntl); }

void BusDevClear(GpibDevice& dev) {
  driver::DevClear()(dev.ud, Address(dev), &dev.ibsta, &dev.iberr, &dev.ibcntl);
}

std::int16_t BusFindListener(GpibDevice& dev, std::int16_t& iFindStatus) {
  Addr4882_t found = 0;
  if (!FindOnce(dev, found)) {
    if (dev.iberr != kIberrEcic) {
      iFindStatus = kFindFailed;
      return 0;
    }
    // Another controller took the bus (or the board never had it): take it back once.
    BusSendIFC(dev);
    if (Failed(dev)) {
      iFindStatus = kFindIfcFailed;
      return 0;
    }
    if (!FindOnce(dev, found)) {
      iFindStatus = kFindFailed;
      return 0;
    }
  }
  if (found != PrimaryAddress(dev)) {
    iFindStatus = kFindNoListener;
    return 0;
  }
  iFindStatus = kFindOk;
  return 1;
}

}  // namespace panel
