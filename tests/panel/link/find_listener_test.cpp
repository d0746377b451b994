// The listener search with its one interface clear, against the real board driver.
#include <gtest/gtest.h>

#include "gpibdrv/gpib_user.h"
#include "gpibdrv/sim_bus.h"
#include "kxtest/scripted_bus.h"
#include "link/gpib_device.h"

namespace panel {
namespace {

using gpibdrv::simbus::Routine;

class FindListenerTest : public kxtest::ScriptedBusTest {
 protected:
  std::int16_t Find(std::int16_t address = 29) {
    GpibDevice dev;
    dev.iAddr = address;
    status = 99;
    return BusFindListener(dev, status);
  }
  std::int16_t status = 99;
};

TEST_F(FindListenerTest, FindsTheInstrumentAtItsPrimaryAddress) {
  EXPECT_EQ(Find(), 1);
  EXPECT_EQ(status, kFindOk);
  // The secondary address in the high byte does not take part in the search.
  EXPECT_EQ(Find(0x0100 + 29), 1);
}

TEST_F(FindListenerTest, NothingAtTheAddress) {
  EXPECT_EQ(Find(12), 0);
  EXPECT_EQ(status, kFindNoListener);
  instrument->setListening(false);
  EXPECT_EQ(Find(), 0);
  EXPECT_EQ(status, kFindNoListener);
}

TEST_F(FindListenerTest, TakesTheBusBackWithAnInterfaceClear) {
  gpibdrv::simbus::SetControllerInCharge(0, false);
  EXPECT_EQ(Find(), 1);
  EXPECT_EQ(status, kFindOk);
}

TEST_F(FindListenerTest, InterfaceClearFails) {
  gpibdrv::simbus::InjectError(Routine::FindLstn, GPIB_ECIC);
  gpibdrv::simbus::InjectError(Routine::SendIFC, GPIB_ESAC);
  EXPECT_EQ(Find(), 0);
  EXPECT_EQ(status, kFindIfcFailed);
}

TEST_F(FindListenerTest, SearchFailsAgainAfterTheInterfaceClear) {
  gpibdrv::simbus::InjectError(Routine::FindLstn, GPIB_ECIC, 2);
  EXPECT_EQ(Find(), 0);
  EXPECT_EQ(status, kFindFailed);
}

TEST_F(FindListenerTest, OtherSearchErrorsAreNotRetried) {
  gpibdrv::simbus::InjectError(Routine::FindLstn, GPIB_EBUS);
  gpibdrv::simbus::InjectError(Routine::SendIFC, GPIB_ESAC);
  EXPECT_EQ(Find(), 0);
  EXPECT_EQ(status, kFindFailed);
  // No interface clear was made: the injected IFC error is still waiting.
  GpibDevice dev;
  BusSendIFC(dev);
  EXPECT_TRUE(Failed(dev));
  EXPECT_EQ(dev.iberr, GPIB_ESAC);
}

TEST_F(FindListenerTest, DeviceClearReachesTheInstrument) {
  GpibDevice dev;
  dev.iAddr = 29;
  BusDevClear(dev);
  EXPECT_FALSE(Failed(dev));
  EXPECT_EQ(instrument->deviceClears(), 1);
}

}  // namespace
}  // namespace panel
