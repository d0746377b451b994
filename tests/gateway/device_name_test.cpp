// The device names of create_link: every form a client sends, and the malformed ones.
#include <gtest/gtest.h>

#include "device_name.h"

namespace {

using gateway::DeviceAddress;
using gateway::NameError;

struct NameCase {
  const char* name;
  bool valid;
  DeviceAddress address;  // when valid
  NameError error;        // when not
};

const DeviceAddress kDefault{.board = 2, .primary = 7};

const NameCase kNames[] = {
    {"gpib0,29", true, {.board = 0, .primary = 29}, {}},
    {"GPIB1,5", true, {.board = 1, .primary = 5}, {}},
    {"gpib0,5,3", true, {.board = 0, .primary = 5, .secondary = 3}, {}},
    {"gpib15,0", true, {.board = 15, .primary = 0}, {}},
    {"gpib0", true, {.board = 0, .interface = true}, {}},
    {"inst0", true, kDefault, {}},
    {"INST0", true, kDefault, {}},
    {"gpib0,31", false, {}, NameError::Invalid},
    {"gpib16,1", false, {}, NameError::Invalid},
    {"gpib0,5,31", false, {}, NameError::Invalid},
    {"gpib0,29,", false, {}, NameError::Invalid},
    {"gpib0,", false, {}, NameError::Invalid},
    {"gpib0,-1", false, {}, NameError::Invalid},
    {"gpib0,029", false, {}, NameError::Invalid},
    {"gpib0,29 ", false, {}, NameError::Invalid},
    {"gpib0,5,3,1", false, {}, NameError::Invalid},
    {"inst1", false, {}, NameError::Unknown},
    {"gpib", false, {}, NameError::Unknown},
    {"usb0", false, {}, NameError::Unknown},
    {"", false, {}, NameError::Unknown},
};

TEST(DeviceName, EveryFormParsesOrIsRefusedWithItsError) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    const gateway::ParsedName parsed = gateway::ParseDeviceName(c.name, kDefault);
    ASSERT_EQ(parsed.address.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(*parsed.address, c.address);
    } else {
      EXPECT_EQ(parsed.error, c.error);
    }
  }
}

TEST(DeviceName, SecondaryAddressTravelsInTheHighByte) {
  EXPECT_EQ((DeviceAddress{.board = 0, .primary = 5, .secondary = 3}.busAddress()), 0x6305);
  EXPECT_EQ((DeviceAddress{.board = 0, .primary = 29}.busAddress()), 29);
}

}  // namespace
