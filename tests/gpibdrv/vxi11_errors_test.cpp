// The table that turns a gateway's error code into an iberr: a row for every code of the
// standard, and the outcome each gives a routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "vxi11.h"
#include "vxi11_errors.h"

namespace {

using gpibdrv::Vxi11ErrorTable;
using gpibdrv::Vxi11Failure;

TEST(Vxi11Errors, EveryCodeOfTheStandardHasItsRow) {
  constexpr std::array<int, 14> kCodes = {
      VXI11_ERR_SYNTAX,  VXI11_ERR_NOT_ACCESSIBLE, VXI11_ERR_INVALID_LINK, VXI11_ERR_PARAMETER,
      VXI11_ERR_NO_CHANNEL, VXI11_ERR_NOT_SUPPORTED, VXI11_ERR_RESOURCES, VXI11_ERR_LOCKED,
      VXI11_ERR_NO_LOCK, VXI11_ERR_IO_TIMEOUT, VXI11_ERR_IO, VXI11_ERR_INVALID_ADDRESS,
      VXI11_ERR_ABORT, VXI11_ERR_CHANNEL_EXISTS};
  ASSERT_EQ(Vxi11ErrorTable().size(), kCodes.size());
  for (const int code : kCodes) {
    const auto rows = Vxi11ErrorTable();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [code](const auto& row) { return row.code == code; }), 1) << code;
  }
}

struct FailureCase {
  int code;
  int iberr;
  bool timedOut;
};

TEST(Vxi11Errors, WhatARoutineReports) {
  constexpr std::array<FailureCase, 6> kCases = {{
      {VXI11_ERR_IO_TIMEOUT, GPIB_EABO, true},
      {VXI11_ERR_ABORT, GPIB_EABO, true},
      {VXI11_ERR_IO, GPIB_ENOL, false},
      {VXI11_ERR_NOT_ACCESSIBLE, GPIB_ENOL, false},
      {VXI11_ERR_PARAMETER, GPIB_EARG, false},
      {99, GPIB_EDVR, false},  // no code of the standard
  }};
  for (const FailureCase& c : kCases) {
    const gpibdrv::Outcome outcome = Vxi11Failure(c.code, 3);
    EXPECT_EQ(outcome.err, c.iberr) << c.code;
    EXPECT_EQ(outcome.sta, GPIB_ERR | (c.timedOut ? GPIB_TIMO : 0)) << c.code;
    EXPECT_EQ(outcome.cnt, 3) << c.code;
  }
}

}  // namespace
