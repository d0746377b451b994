// The bus trace: one line per call with time, entry, board, address, the bytes that crossed
// the bus, ibsta, iberr and the count; to a test's sink or to the file GPIBDRV_TRACE names.
#include <filesystem>
#include <fstream>
#include <regex>

#include "bus_test_util.h"
#include "kxtest/scripted_bus.h"

namespace {

using namespace gpibdrv_test;
using TraceTest = kxtest::ScriptedBusTest;

// HH:MM:SS.mmm, a blank, then the described call.
std::string Body(const std::string& line) {
  static const std::regex stamp(R"(^\d\d:\d\d:\d\d\.\d\d\d )");
  EXPECT_TRUE(std::regex_search(line, stamp)) << line;
  return line.size() > 13 ? line.substr(13) : line;
}

TEST_F(TraceTest, OneLinePerCallFromLibraryAndPanelEntries) {
  instrument->expect().reply("\x01" "A\"\\\r\n").status({0x42});
  TraceCapture trace;
  std::int16_t sta = 0;
  std::int16_t err = 0;
  std::int32_t cnt = 0;
  DllSend(kBoard, kAddress, "R1\tD", 4, GPIB_NLend, &sta, &err, &cnt);
  EXPECT_EQ(ReceiveText(32), "\x01" "A\"\\\r\n");
  EXPECT_EQ(WaitForSrq(), 1);
  EXPECT_EQ(TestForSrq(), 1);
  EXPECT_EQ(PollStatus(), 0x42);
  short srq = -1;
  DllTestSRQ(kBoard, &srq, &sta, &err, &cnt);
  DllTestSRQ(kBoard, nullptr, &sta, &err, &cnt);
  SendText("S1", GPIB_NLend, 5);
  const std::vector<std::string> expected = {
      R"(DllSend board=0 addr=29 "R1\tD\n" ibsta=0x0100 iberr=0 cnt=4)",
      R"(Receive board=0 addr=29 "\x01A\"\\\r\n" ibsta=0x2100 iberr=0 cnt=6)",
      R"(WaitSRQ board=0 addr=- srq=1 ibsta=0x1100 iberr=0 cnt=0)",
      R"(TestSRQ board=0 addr=- srq=1 ibsta=0x1100 iberr=0 cnt=0)",
      R"(ReadStatusByte board=0 addr=29 stb=0x42 ibsta=0x0100 iberr=0 cnt=1)",
      R"(DllTestSRQ board=0 addr=- srq=0 ibsta=0x0100 iberr=0 cnt=0)",
      R"(DllTestSRQ board=0 addr=- srq=- ibsta=0x8000 iberr=4 cnt=0)",
      R"(Send board=0 addr=5 "" ibsta=0x8000 iberr=2 cnt=0)",
  };
  ASSERT_EQ(trace.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Body(trace.lines[i]), expected[i]);
}

TEST_F(TraceTest, ListenerSearchAndBoardRoutinesShowWhatTheyFound) {
  TraceCapture trace;
  const Addr4882_t candidates[] = {3, kAddress, GPIB_NOADDR};
  Addr4882_t found[2] = {};
  DllFindLstn(kBoard, candidates, found, 2, nullptr, nullptr, nullptr);
  DllSendIFC(kBoard, nullptr, nullptr, nullptr);
  DevClear(kBoard, kAddress);
  ASSERT_EQ(trace.lines.size(), 3u);
  EXPECT_EQ(Body(trace.lines[0]), "DllFindLstn board=0 addr=- found=29 ibsta=0x0100 iberr=0 cnt=1");
  EXPECT_EQ(Body(trace.lines[1]), "DllSendIFC board=0 addr=- - ibsta=0x0100 iberr=0 cnt=0");
  EXPECT_EQ(Body(trace.lines[2]), "DevClear board=0 addr=29 - ibsta=0x0100 iberr=0 cnt=0");
}

TEST_F(TraceTest, NoTraceUnlessAskedFor) {
  // Nothing configured and no sink: the call leaves no line anywhere (and must not crash).
  testing::internal::CaptureStderr();
  SendText("S1");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TraceFileTest, TraceFileNamedInTheSettingsGetsEveryLine) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("gpibdrv-trace-" + std::to_string(getpid()) + ".txt");
  std::filesystem::remove(file);
  {
    ScopedEnv env("GPIBDRV_TRACE", file.string());
    kxtest::ScopedInstrument instrument;
    SendText("S1");
    EXPECT_EQ(WaitForSrq(), 1);
  }
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Body(lines[0]), R"(Send board=0 addr=29 "S1\n" ibsta=0x0100 iberr=0 cnt=2)");
  EXPECT_EQ(Body(lines[1]), "WaitSRQ board=0 addr=- srq=1 ibsta=0x1100 iberr=0 cnt=0");
}

}  // namespace
