// The command-status check after a primitive or an EEPROM element, against the scripted board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_status.h"
#include "fake_board.h"

namespace {

class GetStatus : public ::testing::Test {
 protected:
  kxtest::FakeBoardScope scope;
};

TEST_F(GetStatus, NonZeroWordIs64WithOtherFieldsZero) {
  kxtest::Board().CmdStatus(0x0100);
  EXPECT_EQ(kx81::GetStatus(2), 64);
  EXPECT_EQ(kxtest::Board().sent, std::vector<std::string>{"<00000400"});
}

TEST_F(GetStatus, ZeroWordIsSuccess) {
  kxtest::Board().CmdStatus(0);
  EXPECT_EQ(kx81::GetStatus(2), 0);
}

TEST_F(GetStatus, FailedStatusReadReturnsItsOwnCode) {
  kxtest::Board().failures.push_back({kxtest::Routine::Receive, 6});
  EXPECT_EQ(kx81::GetStatus(2), 0x06000020);
  kxtest::Board().statusBytes = {0x42};
  EXPECT_EQ(kx81::GetStatus(2), 0x00020040);
}

}  // namespace
