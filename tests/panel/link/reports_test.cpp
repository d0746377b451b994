#include "link/reports.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "link/errors.h"
#include "link/message_box.h"
#include "raised_error.h"

namespace panel {
namespace {

using Shown = RecordingMessageBox::Shown;

class ReportsTest : public ::testing::Test {
 protected:
  RecordingMessageBox box;
  ScopedMessageBox installed{box};
};

InstrumentLink Failed(std::int16_t step, std::int16_t stb, std::int16_t ibsta, std::int16_t iberr) {
  InstrumentLink link;
  link.iErrStep = step;
  link.iStatusByte = stb;
  link.Gpib.ibsta = ibsta;
  link.Gpib.iberr = iberr;
  return link;
}

struct CommandReportCase {
  InstrumentLink link;
  const char* text;
};

TEST_F(ReportsTest, CommandReportTexts) {
  const CommandReportCase cases[] = {
      {Failed(6, 0x02, 0, 0), "Instrument returned error\nStatus Byte: 2h InvalidCommand"},
      {Failed(6, 0x00, 0, 0), "Instrument returned error\n"},
      {Failed(1, 0, kGpibErr, 2), "GPIB error during Send\niberr:  2 - ENOL"},
      {Failed(6, 0x82, 0, 0), "Instrument returned error\nStatus Byte: 82h InvalidCommand-Inprogress"},
      {Failed(5, 0, kGpibErr, 9), "GPIB error during ReadStatusByte\niberr:  9 - "},
      {Failed(3, 0, kGpibErr, -1), "GPIB error during WaitSRQ\niberr: -1 - "},
      {Failed(4, 0, 0, 6), "SRQ not asserted\n"},
      {Failed(7, 0, 0, 0), "unknown iErrStep\n"},
      // Both parts run together without a separator.
      {Failed(6, 0x2A, kGpibErr | 0x0100, 14),
       "Instrument returned error\nStatus Byte: 2Ah InvalidCommand-ADC-Excitationiberr:  14 - EBUS"},
  };
  for (const CommandReportCase& c : cases) {
    box.clear();
    EXPECT_EQ(Raised([&] { ReportCommandError(c.link); }), kErrAlreadyShown) << c.text;
    ASSERT_EQ(box.count(), 1U);
    EXPECT_EQ(box.last(), (Shown{c.text, "PANEL81"}));
  }
}

TEST_F(ReportsTest, CommandReportSilentWithoutFailedStep) {
  EXPECT_EQ(Raised([] { ReportCommandError(Failed(0, 0x02, kGpibErr, 2)); }), 0);
  EXPECT_EQ(box.count(), 0U);
}

struct LibraryReportCase {
  std::uint32_t lRet;
  const char* text;  // null: nothing shown, nothing raised
};

TEST_F(ReportsTest, LibraryReportLooksOnlyAtTheUpperFields) {
  const LibraryReportCase cases[] = {
      {0x00020040, "Status Byte: 2h InvalidCommand"},
      {0x00820040, "Status Byte: 82h InvalidCommand-Inprogress"},
      {0x06000020, "iberr:  6 - EABO"},
      {0x02000000, "iberr:  2 - ENOL"},
      {0x0A210040, "Status Byte: 21h Bus-Excitationiberr:  10 - EOIP"},
      {0xFF000020, "iberr:  255 - "},
      {0, nullptr},
      {32, nullptr},
      {64, nullptr},
      {16, nullptr},
      {0x0000FFFF, nullptr},
  };
  for (const LibraryReportCase& c : cases) {
    box.clear();
    const int raised = Raised([&] { ReportLibraryError(static_cast<std::int32_t>(c.lRet)); });
    if (c.text == nullptr) {
      EXPECT_EQ(raised, 0) << std::hex << c.lRet;
      EXPECT_EQ(box.count(), 0U) << std::hex << c.lRet;
      continue;
    }
    EXPECT_EQ(raised, kErrAlreadyShown) << std::hex << c.lRet;
    ASSERT_EQ(box.count(), 1U);
    EXPECT_EQ(box.last(), (Shown{c.text, "PANEL81"}));
  }
}

TEST_F(ReportsTest, RuntimeReportShowsNumberTabAndDetailUnderTheHandlersName) {
  ReportRuntimeError(11, "lstGain_Click", "i= 3");
  ReportRuntimeError(-5, "DtoY", "");
  ASSERT_EQ(box.count(), 2U);
  EXPECT_EQ(box.shown()[0], (Shown{" 11\ti= 3", "lstGain_Click"}));
  EXPECT_EQ(box.shown()[1], (Shown{"-5\t", "DtoY"}));
}

TEST_F(ReportsTest, RuntimeReportTakesTheNumberOfTheCaughtError) {
  struct Case {
    std::function<void()> fail;
    const char* text;
  };
  const Case cases[] = {
      {[] { RaiseError(kErrAlreadyShown); }, " 28000\t"},
      {[] { RaiseError(kErrDivisionByZero); }, " 11\t"},
      {[] { throw std::out_of_range("index"); }, " 9\t"},
      {[] { throw std::overflow_error("big"); }, " 6\t"},
      {[] { throw 42; }, " 95\t"},
  };
  for (const Case& c : cases) {
    box.clear();
    try {
      c.fail();
    } catch (...) {
      ReportRuntimeError("MapSystem", "");
    }
    ASSERT_EQ(box.count(), 1U);
    EXPECT_EQ(box.last(), (Shown{c.text, "MapSystem"}));
  }
}

TEST(ErrorsTest, RaisedErrorsCarryTheStandardDescription) {
  try {
    RaiseError(kErrLibraryNotLoaded);
    FAIL() << "nothing raised";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 48);
    EXPECT_EQ(e.description(), "Library could not be loaded");
  }
  EXPECT_EQ(ErrorDescription(kErrFunctionNotFound), "Function not found in library");
  EXPECT_EQ(CurrentErrorNumber(), 0);
}

}  // namespace
}  // namespace panel
